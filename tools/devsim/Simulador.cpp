/*
 * Plays a workstation's devices by writing what they would send into pseudo-terminals: for each
 * terminal a socat process links two ends, the application opens one and this code holds the
 * ".dev" one. Control enters through executar, whose commands either send a string at once or
 * change the weight, target and motion counter that the timer's pulsoBalanca turns into the next
 * scale string. Scale strings leave through enviarBalanca, to the terminal or to the TCP clients.
 * iniciar has to succeed first, because it makes the ports and starts the timer; the destructor
 * ends the socat processes still listed in m_socat.
 */
#include "Simulador.h"

#include "ImpressoraSimulada.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {
// Bytes a device may have queued for an application that is not reading: beyond it strings are
// dropped, as a real scale's line would lose them, instead of growing without end.
constexpr qint64 LimiteFila = 4096;
// Strings a hung carcass swings before it settles.
constexpr int PassosMovimento = 6;

QTextStream& erro()
{
    static QTextStream s(stderr);
    return s;
}
} // namespace

Simulador::Simulador(const Opcoes& opcoes, QObject* parent)
    : QObject(parent), m_opcoes(opcoes), m_relogio(new QTimer(this))
{
    // Only connected here: iniciar starts the timer as its last step, so no pulse comes before the
    // ports exist.
    connect(m_relogio, &QTimer::timeout, this, &Simulador::pulsoBalanca);
}

Simulador::~Simulador()
{
    // Each process gets 2 s to end by itself before it is killed, and the last wait collects it
    // before the base class deletes the QProcess children.
    for (QProcess* p : std::as_const(m_socat)) {
        p->terminate();
        if (!p->waitForFinished(2000))
            p->kill();
        p->waitForFinished(2000);
    }
}

QString Simulador::caminhoLeitor() const
{
    return m_opcoes.pasta + QStringLiteral("/ttyReader");
}
QString Simulador::caminhoPH() const
{
    return m_opcoes.pasta + QStringLiteral("/ttyPH");
}
QString Simulador::caminhoBalanca() const
{
    // The server's own port is used once it exists; before iniciar only the configured one is
    // known.
    if (m_opcoes.portaTcpBalanca > 0)
        return QStringLiteral("tcp://127.0.0.1:%1")
            .arg(m_servidor ? m_servidor->serverPort() : m_opcoes.portaTcpBalanca);
    return m_opcoes.pasta + QStringLiteral("/ttyScale");
}

QString Simulador::caminhoImpressora() const
{
    return m_opcoes.pasta + QStringLiteral("/ttyPrinter");
}

QString Simulador::enderecoImpressora() const
{
    // An empty address tells entradasMapa and main that there is no TCP printer to announce.
    if (!m_impressora || m_impressora->portaTcp() == 0)
        return {};
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_impressora->portaTcp());
}

QString Simulador::pastaTrabalhos() const
{
    return m_opcoes.pastaImpressora.isEmpty() ? m_opcoes.pasta + QStringLiteral("/printer-jobs")
                                              : m_opcoes.pastaImpressora;
}

QStringList Simulador::entradasMapa() const
{
    // Each entry is NAME=path; the part before "=" is what main compares to replace an older
    // entry.
    QStringList e{m_opcoes.portaLeitor + QLatin1Char('=') + caminhoLeitor(),
                  m_opcoes.portaPH + QLatin1Char('=') + caminhoPH()};
    if (m_opcoes.portaTcpBalanca == 0)
        e << m_opcoes.portaBalanca + QLatin1Char('=') + caminhoBalanca();
    // The label printer: its terminal as the parallel port, and the "default printer" names on TCP.
    if (m_impressora) {
        e << m_opcoes.portaImpressora + QLatin1Char('=') + caminhoImpressora();
        if (!enderecoImpressora().isEmpty())
            e << QStringLiteral("PRN=") + enderecoImpressora()
              << QStringLiteral("TSPRN=") + enderecoImpressora();
    }
    return e;
}

bool Simulador::criarPar(const QString& link)
{
    // The application opens "link"; the simulator plays the device on "link.dev".
    auto* socat = new QProcess(this);
    socat->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto ponta = [](const QString& l) {
        // Raw mode without echo passes control bytes such as STX and CR unchanged and keeps the
        // device from reading back its own strings.
        return QStringLiteral("pty,raw,echo=0,perm=0666,link=%1").arg(l);
    };
    socat->start(QStringLiteral("socat"), {ponta(link), ponta(link + QStringLiteral(".dev"))});
    if (!socat->waitForStarted(3000)) {
        erro() << "zunda-devsim: cannot start socat (apt install socat): " << socat->errorString()
               << Qt::endl;
        return false;
    }
    // Listed before the links are checked, so the destructor also ends a process whose links did
    // not appear.
    m_socat << socat;
    // A started process has not necessarily made its links yet, so both are polled every 10 ms for
    // up to 3 s; opening the ".dev" end too early would fail.
    QDeadlineTimer prazo(3000);
    while (!prazo.hasExpired()) {
        if (QFileInfo::exists(link) && QFileInfo::exists(link + QStringLiteral(".dev")))
            return true;
        QThread::msleep(10);
    }
    erro() << "zunda-devsim: socat did not create " << link << Qt::endl;
    return false;
}

QSerialPort* Simulador::abrirLadoDispositivo(const QString& link)
{
    if (!criarPar(link))
        return nullptr;
    auto* porta = new QSerialPort(link + QStringLiteral(".dev"), this);
    porta->setBaudRate(9600);
    porta->setDataBits(QSerialPort::Data8);
    porta->setParity(QSerialPort::NoParity);
    porta->setStopBits(QSerialPort::OneStop);
    if (!porta->open(QIODevice::ReadWrite)) {
        erro() << "zunda-devsim: cannot open " << porta->portName() << ": " << porta->errorString()
               << Qt::endl;
        return nullptr;
    }
    // What the application sends back (reader feedback) is shown, nothing more.
    connect(porta, &QSerialPort::readyRead, this, [porta] {
        const QByteArray d = porta->readAll();
        // Percent encoding makes control bytes readable, so CR LF shows as %0D%0A, while blanks
        // are left as they are.
        QTextStream(stdout) << "<- " << QFileInfo(porta->portName()).fileName() << ": "
                            << d.toPercentEncoding(" ") << Qt::endl;
    });
    return porta;
}

bool Simulador::iniciar()
{
    // The folder comes first because socat puts its links in it.
    if (!QDir().mkpath(m_opcoes.pasta)) {
        erro() << "zunda-devsim: cannot create " << m_opcoes.pasta << Qt::endl;
        return false;
    }
    // Both are tried before the check, so one run reports the trouble of both.
    m_leitor = abrirLadoDispositivo(caminhoLeitor());
    m_ph = abrirLadoDispositivo(caminhoPH());
    if (!m_leitor || !m_ph)
        return false;
    if (m_opcoes.portaTcpBalanca > 0) {
        m_servidor = new QTcpServer(this);
        if (!m_servidor->listen(QHostAddress::LocalHost, quint16(m_opcoes.portaTcpBalanca))) {
            erro() << "zunda-devsim: cannot listen on 127.0.0.1:" << m_opcoes.portaTcpBalanca << ": "
                   << m_servidor->errorString() << Qt::endl;
            return false;
        }
        connect(m_servidor, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* c = m_servidor->nextPendingConnection()) {
                m_clientes << c;
                connect(c, &QTcpSocket::disconnected, this, [this, c] {
                    // The socket leaves the list before it is deleted, so enviarBalanca does not
                    // write to a dead pointer.
                    m_clientes.removeAll(c);
                    c->deleteLater();
                });
            }
        });
    } else if (!ligarBalanca()) {
        return false;
    }
    if (m_opcoes.portaTcpImpressora >= 0) {
        m_impressora = new ImpressoraSimulada(pastaTrabalhos(), this);
        // Set before listening, so the limit already holds for the first job.
        m_impressora->dropAfter(m_opcoes.descartarApos);
        if (!m_impressora->escutarTcp(m_opcoes.portaTcpImpressora)) {
            // The usual printer port may be taken on a shared machine: any free port will do.
            if (m_opcoes.portaTcpImpressora == 0 || !m_impressora->escutarTcp(0))
                return false;
        }
        QSerialPort* serial = abrirLadoDispositivo(caminhoImpressora());
        if (!serial)
            return false;
        m_impressora->ligarSerial(serial);
    }
    m_relogio->start(m_opcoes.intervaloMs);
    return true;
}

bool Simulador::ligarBalanca()
{
    m_balanca = abrirLadoDispositivo(caminhoBalanca());
    // criarPar appends its process on success, so the last one in the list belongs to the terminal
    // just opened. desligarBalanca needs it to end that process alone.
    m_socatBalanca = m_balanca ? m_socat.last() : nullptr;
    return m_balanca != nullptr;
}

void Simulador::desligarBalanca()
{
    // Both parts test their pointer, so unplugging twice does nothing the second time. The null
    // pointer left behind makes enviarBalanca skip the terminal and lets "plug" make a new one.
    if (m_balanca) {
        m_balanca->close();
        m_balanca->deleteLater();
        m_balanca = nullptr;
    }
    if (QProcess* p = m_socatBalanca) {
        m_socatBalanca = nullptr;
        // Taken off the list first, or the destructor would later use a deleted process.
        m_socat.removeAll(p);
        p->terminate();
        if (!p->waitForFinished(2000))
            p->kill();
        p->waitForFinished(2000);
        p->deleteLater();
    }
}

void Simulador::enviar(QSerialPort* porta, const QByteArray& dados)
{
    // A missing port drops the string silently. The queue is measured before the write, so it can
    // pass the limit by one string.
    if (!porta || porta->bytesToWrite() > LimiteFila)
        return;
    porta->write(dados);
}

QByteArray Simulador::stringBalanca(Formato formato, double kg, bool estavel, int numeroPesagem)
{
    // Working in whole grams rounds once for all formats: 245.3 kg becomes 245300.
    const qint64 gramas = qRound64(std::fabs(kg) * 1000.0);
    // A weight that rounds to zero loses its sign, so -0.0004 kg does not show as minus zero.
    const bool negativo = kg < 0 && gramas != 0;
    switch (formato) {
    case Protocolo2: {
        // Eight characters with the point: 245.3 kg gives "0245.300".
        QByteArray v = QByteArray::number(double(gramas) / 1000.0, 'f', 3).rightJustified(8, '0');
        // The minus replaces the leading character to keep the width: -1.5 kg goes from "0001.500"
        // to "-001.500".
        if (negativo)
            v = '-' + v.mid(1);
        return "[" + QByteArray(estavel ? "" : "U") + v + "]\r\n";
    }
    case Modo1:
        // The remainders and the padding fix the fields at 4 and 7 digits, so weighing 10000 is
        // sent as "0000".
        return "\x02" + QByteArray::number(numeroPesagem % 10000).rightJustified(4, '0') + ' ' +
               QByteArray::number(gramas % 10000000).rightJustified(7, '0') + '\r';
    case Plano:
        break;
    }
    // STX stands in a literal of its own because a hex escape takes every hex digit after it, and
    // "E" is one. The plain format has room for six digits, so 245.3 kg gives E245300.
    return "\x02" + QByteArray(estavel ? "E" : "O") +
           QByteArray::number(gramas % 1000000).rightJustified(6, '0') + '\r';
}

QByteArray Simulador::codigoLeitor(const QStringList& a)
{
    // Three numbers are put together as a code: "1234 1 1" becomes R, 0000000001234, 1 and 1. Side
    // and origin go out as typed, without padding.
    if (a.size() == 3) {
        bool ok1 = false, ok2 = false, ok3 = false;
        const qint64 id = a[0].toLongLong(&ok1);
        a[1].toInt(&ok2);
        a[2].toInt(&ok3);
        if (ok1 && ok2 && ok3)
            return "R" + QByteArray::number(id).rightJustified(13, '0') + a[1].toLatin1() + a[2].toLatin1() +
                   "\r\n";
    }
    // Anything else is a code given whole; words that were split at blanks are joined again
    // without them.
    return a.join(QString()).toLatin1() + "\r\n";
}

QByteArray Simulador::medicaoPH(const QString& valor, const QString& terminador)
{
    QByteArray v = valor.toLatin1();
    // Only a decimal mark causes a conversion: "5,87" is read as 5.87 and sent as "0587". Text
    // without one, or that is not a number, goes out as typed, which allows malformed readings to
    // be played.
    if (v.contains('.') || v.contains(',')) {
        bool ok = false;
        const double ph = QString(valor).replace(u',', u'.').toDouble(&ok);
        // Rounded rather than cut, since a product like 5.87 * 100 may fall just below the whole
        // number.
        if (ok)
            v = QByteArray::number(qRound(ph * 100)).rightJustified(4, '0');
    }
    return v + terminador.toLatin1();
}

QString Simulador::executar(const QString& comando)
{
    QStringList a = comando.split(u' ', Qt::SkipEmptyParts);
    if (a.isEmpty())
        return {};
    // With the command word taken off, arguments count from 0. Only the word is lowered here, so
    // codes and raw text keep their case.
    const QString c = a.takeFirst().toLower();
    if (c == QLatin1String("reader")) {
        if (a.isEmpty())
            return QStringLiteral("reader CODE | reader ID SIDE ORIGIN");
        const QByteArray codigo = codigoLeitor(a);
        m_ultimoCodigo = codigo.trimmed();
        enviar(m_leitor, codigo);
    } else if (c == QLatin1String("chilled")) {
        // The side the reader sent last is hung at its chilled weight.
        const QString uso = QStringLiteral("chilled (after reader R...: hangs that side's chilled weight)");
        if (m_opcoes.pesosResfriados.isEmpty())
            return uso + QStringLiteral(": no chilled weights file (--chilled-weights)");
        // 15 characters are "R", 13 digits and the side; the origin after them plays no part in
        // the lookup.
        if (m_ultimoCodigo.size() < 15)
            return uso + QStringLiteral(": no side was read yet");
        QFile f(m_opcoes.pesosResfriados);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("chilled: cannot read %1: %2").arg(f.fileName(), f.errorString());
        const QByteArray lado = m_ultimoCodigo.left(15);
        while (!f.atEnd()) {
            // Runs of blanks and the line end are reduced first, so columns may be aligned freely.
            // Lines without exactly two fields are passed over, and the first match wins.
            const QList<QByteArray> campos = f.readLine().simplified().split(' ');
            // Goes through "hang", so the weight swings, the weighing number rises and a bad
            // number returns that command's usage text.
            if (campos.size() == 2 && campos[0] == lado)
                return executar(QStringLiteral("hang ") + QString::fromLatin1(campos[1]));
        }
        return QStringLiteral("chilled: no chilled weight for %1 in %2")
            .arg(QString::fromLatin1(lado), f.fileName());
    } else if (c == QLatin1String("ph")) {
        if (a.size() != 1)
            return QStringLiteral("ph 5.87 | ph 0587");
        enviar(m_ph, medicaoPH(a[0], m_opcoes.terminadorPH));
    } else if (c == QLatin1String("scale")) {
        bool ok = false;
        // A missing argument reads as empty text, which fails the conversion and leads to the
        // usage text.
        const double kg = a.value(0).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            return QStringLiteral("scale KG [stable|motion]");
        // The target moves along with the weight, so a later swing or settle stays at this value.
        // Clearing the counter stops a swing under way; with "motion" the scale then stays
        // unstable until another command changes it.
        m_peso = m_alvo = kg;
        m_estavel = a.value(1, QStringLiteral("stable")).toLower() != QLatin1String("motion");
        m_passosMovimento = 0;
    } else if (c == QLatin1String("carcass") || c == QLatin1String("hang")) {
        bool ok = false;
        const double kg = a.value(0).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            return QStringLiteral("hang KG");
        // The shown weight is left alone here; the next pulse computes it from the target.
        m_alvo = kg;
        m_estavel = false;
        m_passosMovimento = PassosMovimento;
        ++m_numeroPesagem;
    } else if (c == QLatin1String("swing")) {
        // The carcass is bumped: it swings around its weight again, then settles.
        bool ok = true;
        const int passos = a.isEmpty() ? PassosMovimento : a[0].toInt(&ok);
        if (!ok || passos < 1)
            return QStringLiteral("swing [STRINGS]");
        m_estavel = false;
        m_passosMovimento = passos;
    } else if (c == QLatin1String("settle")) {
        m_peso = m_alvo;
        m_estavel = true;
        m_passosMovimento = 0;
    } else if (c == QLatin1String("leave") || c == QLatin1String("off")) {
        m_alvo = 0;
        m_estavel = false;
        // Half the usual steps, with the weight held at zero or above: the strings read 0 and 0.8
        // in motion, then 0 stable.
        m_passosMovimento = PassosMovimento / 2;
    } else if (c == QLatin1String("silent")) {
        // A scale that stays connected and sends nothing.
        const QString v = a.value(0, QStringLiteral("on")).toLower();
        if (v != QLatin1String("on") && v != QLatin1String("off"))
            return QStringLiteral("silent on|off");
        // Only the timed strings stop; "raw" and "flood" still go out.
        m_silenciosa = v == QLatin1String("on");
    } else if (c == QLatin1String("unplug")) {
        // The scale's cable pulled: its terminal disappears.
        if (m_opcoes.portaTcpBalanca > 0)
            return QStringLiteral("the scale is on TCP: unplug needs a scale on a terminal");
        desligarBalanca();
    } else if (c == QLatin1String("plug")) {
        // Plugged back: the same terminal again, the strings flowing as before.
        if (m_opcoes.portaTcpBalanca > 0)
            return QStringLiteral("the scale is on TCP: plug needs a scale on a terminal");
        // Plugging an already connected scale succeeds without doing anything. The weight and
        // motion were kept, and went on changing, while it was away.
        if (!m_balanca && !ligarBalanca())
            return QStringLiteral("cannot plug the scale back");
    } else if (c == QLatin1String("raw")) {
        // One string exactly as given, C escapes allowed ("raw \x02E12" is a frame cut short).
        if (a.isEmpty())
            return QStringLiteral("raw TEXT");
        // Cut from the original text, because the split list has lost repeated blanks.
        enviarBalanca(bytesEscapados(comando.trimmed().section(u' ', 1)));
    } else if (c == QLatin1String("flood")) {
        // A peer gone wild: KB kilobytes of digits without a frame end, at once.
        bool ok = false;
        const int kb = a.value(0).toInt(&ok);
        if (!ok || kb < 1 || kb > 65536)
            return QStringLiteral("flood KB (1 to 65536)");
        // Skips the queue limit so the burst goes out whatever is waiting. Normal strings are then
        // dropped until the queue has drained to the limit.
        enviarBalanca(QByteArray(qsizetype(kb) * 1024, '7'), true);
    } else if (c == QLatin1String("format")) {
        const QString f = a.value(0).toLower();
        if (f == QLatin1String("plain"))
            m_opcoes.formato = Plano;
        else if (f == QLatin1String("p2"))
            m_opcoes.formato = Protocolo2;
        else if (f == QLatin1String("m1"))
            m_opcoes.formato = Modo1;
        else
            return QStringLiteral("format plain|p2|m1");
    } else if (c == QLatin1String("printer")) {
        if (!m_impressora)
            return QStringLiteral("no label printer");
        const QString modo = a.value(0).toLower();
        bool ok = false;
        const qint64 n = a.value(1).toLongLong(&ok);
        // "drop" needs a number of zero or more, so a missing one gives the usage text; "ok"
        // passes -1, which means no limit.
        if (modo == QLatin1String("drop") && ok && n >= 0)
            m_impressora->dropAfter(n);
        else if (modo == QLatin1String("ok"))
            m_impressora->dropAfter(-1);
        else
            return QStringLiteral("printer drop BYTES | printer ok");
    } else if (c == QLatin1String("quit") || c == QLatin1String("exit")) {
        // Only announces the end; main connects this signal to the event loop's quit.
        emit terminado();
    } else {
        return QStringLiteral("unknown command \"%1\" (reader, ph, scale, hang, chilled, swing, settle, off, "
                              "silent, unplug, "
                              "plug, raw, flood, format, printer, quit)")
            .arg(c);
    }
    return {};
}

void Simulador::pulsoBalanca()
{
    if (m_passosMovimento > 0) {
        // Swinging towards the target: a little above and below it, settling.
        --m_passosMovimento;
        // The swing shrinks by 0.8 kg a step and changes sides. Hanging 250 kg gives 254.0, 246.8,
        // 252.4, 248.4 and 250.8 in motion, then 250.0 stable.
        const double amplitude = 0.8 * m_passosMovimento;
        m_peso = m_alvo + ((m_passosMovimento % 2) ? amplitude : -amplitude);
        if (m_peso < 0)
            m_peso = 0;
        m_estavel = false;
        if (m_passosMovimento == 0) {
            m_peso = m_alvo;
            m_estavel = true;
        }
    }
    // Tested after the motion step, so a carcass settles even while the scale is silent.
    if (m_silenciosa)
        return;
    enviarBalanca(stringBalanca(m_opcoes.formato, m_peso, m_estavel, m_numeroPesagem));
}

void Simulador::enviarBalanca(const QByteArray& s, bool semLimite)
{
    // With a terminal the string goes there alone. Otherwise it goes to the TCP clients, a list
    // that is empty while a terminal scale is unplugged.
    if (m_balanca) {
        if (semLimite)
            m_balanca->write(s);
        else
            enviar(m_balanca, s);
        return;
    }
    for (QTcpSocket* c : std::as_const(m_clientes))
        if (semLimite || c->bytesToWrite() < LimiteFila)
            c->write(s);
}

QByteArray Simulador::bytesEscapados(const QString& texto)
{
    const QByteArray t = texto.toLatin1();
    QByteArray r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (t[i] != '\\' || i + 1 >= t.size()) {
            r += t[i];
            continue;
        }
        const char e = t[++i];
        bool ok = false;
        // At most two digits are taken, so "\x02E12" gives STX followed by "E12" and not a longer
        // number.
        const int hex = e == 'x' ? t.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (e == 'r')
            r += '\r';
        else if (e == 'n')
            r += '\n';
        else if (e == 'x' && ok && t.mid(i + 1, 2).size() == 2) {
            // The digits are skipped only when both were valid; otherwise the last branch keeps
            // the "x" and they follow as plain text. That branch also turns a doubled backslash
            // into one.
            r += char(hex);
            i += 2;
        } else
            r += e;
    }
    return r;
}
