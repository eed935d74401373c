/*
 * Wraps a QSerialPort with port names resolved through MapaPortas, a program-wide register of open
 * devices and recovery from device failure. abrir resolves the name, refuses a device already
 * registered, opens it and registers it; fechar undoes that. Received bytes leave through
 * dadosRecebidos. A read or resource error closes the port, warns once and starts a timer that
 * calls abrir until it succeeds. Settings can also be kept in an INI file and take effect at the
 * next opening.
 */
#include "devices/PortaSerial.h"

#include "devices/Advertencia.h"
#include "devices/MapaPortas.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QSettings>
#include <QTimer>

#include <mutex>

Q_LOGGING_CATEGORY(lcPorta, "zunda.devices.serial")

namespace {
// Guards g_emUso, which all PortaSerial objects share.
std::mutex g_emUsoMutex;
// Canonical paths of the devices now open, so that two names for one device collide.
QSet<QString> g_emUso;

// Follows symbolic links, so a link to /dev/ttyUSB0 and the device itself give the same key. A
// path that does not exist has no canonical form and is returned unchanged.
QString canonico(const QString& caminho)
{
    const QString c = QFileInfo(caminho).canonicalFilePath();
    return c.isEmpty() ? caminho : c;
}

// Expects a path already passed through canonico, since a link to a pseudo-terminal would not
// match these prefixes.
bool ehPseudoTerminal(const QString& canonico)
{
    return canonico.startsWith(QLatin1String("/dev/pts/")) || canonico == QLatin1String("/dev/ptmx");
}

QSerialPort::Parity paridadeQt(TParidadePeriferico p)
{
    switch (p) {
    case ppPar:
        return QSerialPort::EvenParity;
    case ppImpar:
        return QSerialPort::OddParity;
    case ppMarca:
        return QSerialPort::MarkParity;
    case ppEspaco:
        return QSerialPort::SpaceParity;
    case ppNenhum:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl fluxoQt(TControleFluxo f)
{
    switch (f) {
    case cfHardware:
        return QSerialPort::HardwareControl;
    case cfSoftware:
        return QSerialPort::SoftwareControl;
    case cfNenhum:
        break;
    }
    return QSerialPort::NoFlowControl;
}

QSerialPort::StopBits paradaQt(PortaSerial::BitsParada b)
{
    switch (b) {
    case PortaSerial::UmEMeioBits:
        return QSerialPort::OneAndHalfStop;
    case PortaSerial::DoisBits:
        return QSerialPort::TwoStop;
    case PortaSerial::UmBit:
        break;
    }
    return QSerialPort::OneStop;
}

// Indexed by enum value when saving, and the index is cast back to the enum when loading: the
// order of each table must follow its enum.
const char* const NomesParidade[] = {"None", "Even", "Odd", "Mark", "Space"};
const char* const NomesFluxo[] = {"None", "Hardware", "Software"};
const char* const NomesParada[] = {"1", "1.5", "2"};
} // namespace

PortaSerial::PortaSerial(QObject* parent)
    : QObject(parent), m_porta(new QSerialPort(this)), m_reabrir(new QTimer(this))
{
    // Repeats until stopped: a failed attempt needs no new start, and abrir stops the timer on
    // success.
    m_reabrir->setSingleShot(false);
    connect(m_reabrir, &QTimer::timeout, this, &PortaSerial::tentarReabrir);
    connect(m_porta, &QSerialPort::readyRead, this, &PortaSerial::aoLer);
    connect(m_porta, &QSerialPort::errorOccurred, this, &PortaSerial::aoErro);
}

// Closes and unregisters without fechar, so no fechada or lampadaMudou is emitted during
// destruction.
PortaSerial::~PortaSerial()
{
    if (m_porta->isOpen()) {
        m_porta->close();
        std::lock_guard lock(g_emUsoMutex);
        g_emUso.remove(m_caminhoAberto);
    }
}

QString PortaSerial::caminho() const
{
    return MapaPortas::caminhoSerial(m_nome);
}

bool PortaSerial::caminhoEmUso(const QString& caminho)
{
    const QString c = canonico(caminho);
    std::lock_guard lock(g_emUsoMutex);
    return g_emUso.contains(c);
}

bool PortaSerial::conectada() const
{
    return m_porta->isOpen();
}

// Settings are given before open, which applies them to the device. With soBasicos the object's
// own values are passed over but not changed, so the next normal attempt uses them again.
bool PortaSerial::abrirComAjustes(bool soBasicos)
{
    m_porta->setBaudRate(soBasicos ? 9600 : m_baud);
    m_porta->setDataBits(soBasicos ? QSerialPort::Data8 : QSerialPort::DataBits(m_bitsDados));
    m_porta->setParity(soBasicos ? QSerialPort::NoParity : paridadeQt(m_paridade));
    m_porta->setStopBits(soBasicos ? QSerialPort::OneStop : paradaQt(m_bitsParada));
    m_porta->setFlowControl(soBasicos ? QSerialPort::NoFlowControl : fluxoQt(m_fluxo));
    return m_porta->open(QIODevice::ReadWrite);
}

// Opening an open port succeeds without signals or new settings. On failure the reason is in
// m_ultimoErro and a running reopen timer is left going.
bool PortaSerial::abrir()
{
    if (m_porta->isOpen())
        return true;
    m_ignorados.clear();
    const QString dispositivo = caminho();
    if (dispositivo.isEmpty()) {
        m_ultimoErro = QStringLiteral("\"%1\" is not a serial device in the port map").arg(m_nome);
        return false;
    }
    const QString c = canonico(dispositivo);
    {
        std::lock_guard lock(g_emUsoMutex);
        if (g_emUso.contains(c)) {
            m_ultimoErro = QStringLiteral("%1 is already open in this program").arg(dispositivo);
            return false;
        }
    }
    m_porta->setPortName(dispositivo);
    bool ok = abrirComAjustes(false);
    // Just a pseudo-terminal gets a second try, and just for an unsupported setting; a real port
    // must not be opened with settings that differ from those asked for.
    if (!ok && ehPseudoTerminal(c) && m_porta->error() == QSerialPort::UnsupportedOperationError) {
        qCInfo(lcPorta) << dispositivo << "is a pseudo-terminal that refused the settings ("
                        << m_porta->errorString() << "): opened as 9600 8N1";
        m_ignorados << QStringLiteral("all settings");
        ok = abrirComAjustes(true);
    }
    if (!ok) {
        m_ultimoErro = m_porta->errorString();
        qCInfo(lcPorta) << "cannot open" << m_nome << dispositivo << ":" << m_ultimoErro;
        return false;
    }
    if (ehPseudoTerminal(c)) {
        // A pseudo-terminal accepts these settings and ignores them: worth a line in the log, not an error.
        if (m_paridade != ppNenhum)
            m_ignorados << QStringLiteral("parity");
        if (m_bitsParada == UmEMeioBits)
            m_ignorados << QStringLiteral("1.5 stop bits");
        if (!m_ignorados.isEmpty())
            qCInfo(lcPorta) << dispositivo << "is a pseudo-terminal: ignored" << m_ignorados;
    }
    {
        std::lock_guard lock(g_emUsoMutex);
        g_emUso.insert(c);
    }
    // Kept because fechar must remove this same key, even if the link behind the name has changed
    // or vanished by then.
    m_caminhoAberto = c;
    m_ultimoErro.clear();
    // A successful opening allows the next failure to warn again.
    m_avisado = false;
    m_reabrir->stop();
    emit aberta();
    emit lampadaMudou(true);
    return true;
}

// The timer stops even when the port is already closed, so a call here also cancels a pending
// reopening.
void PortaSerial::fechar()
{
    m_reabrir->stop();
    if (!m_porta->isOpen())
        return;
    m_porta->close();
    {
        std::lock_guard lock(g_emUsoMutex);
        g_emUso.remove(m_caminhoAberto);
    }
    m_caminhoAberto.clear();
    emit fechada();
    emit lampadaMudou(false);
}

void PortaSerial::limparBuffers()
{
    if (m_porta->isOpen()) {
        m_porta->clear(QSerialPort::AllDirections);
        m_porta->readAll(); // what Qt had already taken from the driver
    }
    // Emitted for a closed port too, so that a bound PacoteDados drops its half-received packet.
    emit buffersLimpos();
}

// Returns the bytes accepted for writing, or -1 when the port is closed or the write fails.
qint64 PortaSerial::escrever(const QByteArray& dados)
{
    if (!m_porta->isOpen())
        return -1;
    const qint64 n = m_porta->write(dados);
    m_porta->flush(); // a reader's feedback should not wait for the event loop
    return n;
}

void PortaSerial::aoLer()
{
    QByteArray dados = m_porta->readAll();
    // Zero bytes are cut out, not replaced: 41 00 42 becomes 41 42. A block of zeros alone emits
    // nothing.
    if (m_descartarNulos)
        dados.replace(QByteArrayView("\0", 1), QByteArrayView());
    if (!dados.isEmpty())
        emit dadosRecebidos(dados);
}

// Other errors, such as those of a failed open, are left to the method that caused them.
void PortaSerial::aoErro(QSerialPort::SerialPortError erro)
{
    if (erro != QSerialPort::ReadError && erro != QSerialPort::ResourceError)
        return;
    if (!m_porta->isOpen())
        return; // the rest of a storm that was already handled
    // Copied first, because closing the device resets its error text.
    const QString mensagem = m_porta->errorString();
    qCWarning(lcPorta) << m_nome << m_porta->portName() << "failed:" << mensagem << "- port closed";
    fechar();
    emit falhaDispositivo(mensagem);
    if (!m_avisado) {
        // Set before the warning is shown, so a failure that comes in meanwhile does not show a
        // second one.
        m_avisado = true;
        Advertencia::mostrar(Advertencia::textoPorta(m_nome));
    }
    // Must come after fechar, which stops this timer. An interval of 0 turns reopening off.
    if (m_intervaloReabertura > 0)
        m_reabrir->start(m_intervaloReabertura);
}

void PortaSerial::tentarReabrir()
{
    if (abrir()) {
        qCInfo(lcPorta) << m_nome << "is back: reopened";
        // Drops bytes left from before the failure and makes listeners discard a packet cut in
        // half by it.
        limparBuffers();
    }
}

// The group is named after the object, so ports with different object names can share a file.
bool PortaSerial::gravarConfiguracao(const QString& arquivoIni) const
{
    QSettings ini(arquivoIni, QSettings::IniFormat);
    ini.beginGroup(objectName().isEmpty() ? QStringLiteral("ComPort") : objectName());
    ini.setValue(QStringLiteral("Port"), m_nome);
    ini.setValue(QStringLiteral("BaudRate"), m_baud);
    ini.setValue(QStringLiteral("DataBits"), m_bitsDados);
    ini.setValue(QStringLiteral("StopBits"), QString::fromLatin1(NomesParada[m_bitsParada]));
    ini.setValue(QStringLiteral("Parity"), QString::fromLatin1(NomesParidade[m_paridade]));
    ini.setValue(QStringLiteral("FlowControl"), QString::fromLatin1(NomesFluxo[m_fluxo]));
    ini.endGroup();
    // Forces the write now, so that status reports its result.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// Returns false if the file or the group is absent. A missing or invalid entry leaves its field as
// it was, so a BaudRate of "abc" or 0 keeps the current rate.
bool PortaSerial::carregarConfiguracao(const QString& arquivoIni)
{
    if (!QFileInfo::exists(arquivoIni))
        return false;
    QSettings ini(arquivoIni, QSettings::IniFormat);
    ini.beginGroup(objectName().isEmpty() ? QStringLiteral("ComPort") : objectName());
    if (ini.childKeys().isEmpty())
        return false;
    m_nome = ini.value(QStringLiteral("Port"), m_nome).toString();
    bool ok = false;
    const int baud = ini.value(QStringLiteral("BaudRate")).toInt(&ok);
    if (ok && baud > 0)
        m_baud = baud;
    const int bits = ini.value(QStringLiteral("DataBits")).toInt(&ok);
    if (ok && bits >= 5 && bits <= 8)
        m_bitsDados = bits;
    const QString parada = ini.value(QStringLiteral("StopBits")).toString();
    // The position found is the enum value: "1.5" is at index 1 and gives UmEMeioBits.
    for (int i = 0; i < 3; ++i)
        if (parada == QLatin1String(NomesParada[i]))
            m_bitsParada = BitsParada(i);
    const QString paridade = ini.value(QStringLiteral("Parity")).toString();
    for (int i = 0; i < 5; ++i)
        if (paridade.compare(QLatin1String(NomesParidade[i]), Qt::CaseInsensitive) == 0)
            m_paridade = TParidadePeriferico(i);
    const QString fluxo = ini.value(QStringLiteral("FlowControl")).toString();
    for (int i = 0; i < 3; ++i)
        if (fluxo.compare(QLatin1String(NomesFluxo[i]), Qt::CaseInsensitive) == 0)
            m_fluxo = TControleFluxo(i);
    return true;
}
