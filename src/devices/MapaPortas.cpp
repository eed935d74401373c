/*
 * Turns a port name into a device path, a TCP address or a printer destination. resolver() looks
 * first at the entries set by definir(), then at those read from the map file, then takes the name
 * itself as a destination, and last applies the built-in naming rules. The file is loaded lazily,
 * and both tables are keyed by the normalized name.
 */
#include "devices/MapaPortas.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include <mutex>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMapaPortas, "zunda.devices.portmap")

namespace MapaPortas {

namespace {
// Guards the two tables and the loaded flag below; it is not recursive.
std::mutex g_mutex;
bool g_carregado = false;
QHash<QString, QString> g_arquivo;
QHash<QString, QString> g_definidos;

QString normaliza(QString nome)
{
    nome = nome.trimmed();
    if (nome.startsWith(QLatin1String("\\\\.\\")))
        nome.remove(0, 4);
    return nome.toUpper();
}

// The caller must hold g_mutex. A file that cannot be opened leaves the table empty but still
// counts as loaded, so it is not tried again until recarregar().
void carrega()
{
    g_arquivo.clear();
    QFile f(arquivoMapa());
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        int linha = 0;
        while (!in.atEnd()) {
            const QString l = in.readLine().trimmed();
            ++linha;
            if (l.isEmpty() || l.startsWith(u'#') || l.startsWith(u';') || l.startsWith(u'['))
                continue;
            const qsizetype igual = l.indexOf(u'=');
            if (igual <= 0) {
                qCWarning(lcMapaPortas) << "ignoring line" << linha << "of" << f.fileName() << ":" << l;
                continue;
            }
            // Splits at the first "=", so the destination may contain others; a name given twice
            // keeps its last line.
            g_arquivo.insert(normaliza(l.left(igual)), l.mid(igual + 1).trimmed());
        }
    }
    g_carregado = true;
}

Destino destinoDe(const QString& valor, quint16 portaPadrao)
{
    Destino d;
    const QString v = valor.trimmed();
    if (v.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(v);
        if (url.isValid() && !url.host().isEmpty()) {
            d.tipo = Destino::Tcp;
            d.host = url.host();
            d.porta = quint16(url.port(portaPadrao));
        }
        return d;
    }
    if (v.startsWith(u'/')) {
        d.tipo = Destino::Dispositivo;
        d.caminho = QDir::cleanPath(v);
    }
    // Anything else stays Invalido, another port name included: COM3=COM4 is not followed to COM4,
    // nor does COM3 fall back to its built-in device.
    return d;
}
} // namespace

QString pastaDados()
{
    const QByteArray env = qgetenv("ZUNDA_DATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    if (::geteuid() == 0)
        return QStringLiteral("/var/lib/zunda-ph");
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const QString base =
        xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QString::fromLocal8Bit(xdg);
    return base + QStringLiteral("/zunda-ph");
}

QString arquivoMapa()
{
    return pastaDados() + QStringLiteral("/ports.ini");
}

void recarregar()
{
    std::lock_guard lock(g_mutex);
    carrega();
}

void definir(const QString& nome, const QString& destino)
{
    std::lock_guard lock(g_mutex);
    if (destino.trimmed().isEmpty())
        g_definidos.remove(normaliza(nome));
    else
        g_definidos.insert(normaliza(nome), destino.trimmed());
}

Destino resolver(const QString& nome)
{
    const QString n = normaliza(nome);
    if (n.isEmpty())
        return {};
    QString valor;
    {
        std::lock_guard lock(g_mutex);
        if (!g_carregado)
            carrega();
        // An entry with nothing after the "=" gives an empty value here, and the name then follows
        // the built-in rules.
        valor = g_definidos.value(n, g_arquivo.value(n));
    }
    // Printers default to the raw printing port 9100; anything else must name its port.
    const quint16 portaPadrao = n.startsWith(QLatin1String("LPT")) || n == QLatin1String("PRN") ? 9100 : 0;
    if (!valor.isEmpty())
        return destinoDe(valor, portaPadrao);

    // Uses the name as given, not the upper-case key, because device paths are case sensitive.
    Destino d = destinoDe(nome, 9100);
    if (d.tipo != Destino::Invalido)
        return d;

    // Numbers start at 1 without leading zeros, up to COM999 and LPT99, while the devices count
    // from 0: COM3 gives /dev/ttyS2 and LPT1 gives /dev/usb/lp0. COM0 and COM01 stay Invalido.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]?)$"));
    if (const auto m = com.match(n); m.hasMatch()) {
        d.tipo = Destino::Dispositivo;
        d.caminho = QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    } else if (const auto m = lpt.match(n); m.hasMatch()) {
        d.tipo = Destino::Dispositivo;
        d.caminho = QStringLiteral("/dev/usb/lp%1").arg(m.captured(1).toInt() - 1);
    } else if (n == QLatin1String("PRN") || n == QLatin1String("TSPRN")) {
        d.tipo = Destino::ImpressoraPadrao;
    } else if (n.startsWith(QLatin1String("GENERIC"))) {
        d.tipo = Destino::ImpressoraGenerica;
        // Cut from the original name to keep its letter case: "Generic Label" gives "Label".
        d.fila = nome.trimmed().mid(7).trimmed();
    }
    return d;
}

QString caminhoSerial(const QString& nome)
{
    const Destino d = resolver(nome);
    // A serial name mapped to a TCP address also gives an empty path.
    return d.tipo == Destino::Dispositivo ? d.caminho : QString();
}

} // namespace MapaPortas
