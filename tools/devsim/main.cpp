// zunda-devsim: plays a workstation's bar-code reader, pH meter and scale.
//
//   zunda-devsim [--dir DIR] [--scale-tcp PORT] [--format plain|p2|m1] [--interval MS]
//                [--script FILE] [--write-port-map] [--no-stdin]
//                [--printer-tcp PORT|none] [--printer-dir DIR] [--printer-drop-after BYTES]
//
// Script lines: "<delay ms> <command>", e.g. "500 reader R000000000123411", "200 ph 0587",
// "0 scale 245.300 stable", "1000 hang 251.4", "300 swing", "0 settle", "800 off", "0 silent on",
// "0 unplug", "2000 plug" (the scale's terminal taken away and back), "0 raw \x02E24\r", "0 flood 64";
// "#" starts a comment. The same commands are read from standard input
// (a leading delay is optional there).
#include "Simulador.h"

#include "devices/MapaPortas.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

struct Passo
{
    // In a script the wait starts when the step before has run; on standard input it starts when
    // the line is read.
    int esperaMs;
    QString comando;
};

// "500 reader R..." → {500, "reader R..."}; a line without a delay waits 0 ms.
Passo lerPasso(const QString& linha)
{
    const QString l = linha.trimmed();
    const qsizetype espaco = l.indexOf(u' ');
    bool ok = false;
    // The first word counts as a delay only if all of it is a number. "off" therefore keeps its
    // whole text with 0 ms, while "2000" alone gives an empty command, which the script reader
    // rejects.
    const int ms = l.left(espaco < 0 ? l.size() : espaco).toInt(&ok);
    if (ok)
        return {ms, espaco < 0 ? QString() : l.mid(espaco + 1).trimmed()};
    return {0, l};
}

bool escreverMapa(const QStringList& entradas)
{
    // Merges instead of overwriting: lines for other names are kept in their order, and the new
    // entries follow at the end.
    const QString arquivo = MapaPortas::arquivoMapa();
    QStringList linhas;
    QFile f(arquivo);
    // A map that cannot be opened for reading counts as empty, so the first run simply creates it.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList antigas = QString::fromUtf8(f.readAll()).split(u'\n');
        f.close();
        for (const QString& l : antigas) {
            // Names are compared trimmed and in capitals, so an old line "com1 = /dev/ttyS0" gives
            // way to the new COM1 entry.
            const QString nome = l.section(u'=', 0, 0).trimmed().toUpper();
            bool substituida = false;
            for (const QString& e : entradas)
                substituida |= !nome.isEmpty() && e.section(u'=', 0, 0).toUpper() == nome;
            if (!substituida && !l.isEmpty())
                linhas << l;
        }
    }
    linhas << entradas;
    // The folder must exist before the file is opened for writing; if it cannot be made, the open
    // below fails and the caller reports it.
    QDir().mkpath(MapaPortas::pastaDados());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    f.write((linhas.join(u'\n') + u'\n').toUtf8());
    return true;
}

void aoSinal(int)
{
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zunda-devsim"));
    std::signal(SIGINT, aoSinal);
    std::signal(SIGTERM, aoSinal);

    QCommandLineParser cl;
    cl.setApplicationDescription(
        QStringLiteral("Bar-code reader, pH meter and scale on pseudo-terminals or TCP."));
    cl.addHelpOption();
    const QCommandLineOption pasta(QStringLiteral("dir"), QStringLiteral("Folder of the terminals."),
                                   QStringLiteral("DIR"), QStringLiteral("/tmp/zunda-devsim"));
    const QCommandLineOption tcp(QStringLiteral("scale-tcp"), QStringLiteral("Scale on TCP 127.0.0.1:PORT."),
                                 QStringLiteral("PORT"));
    const QCommandLineOption formato(QStringLiteral("format"),
                                     QStringLiteral("Scale strings: plain, p2 or m1."),
                                     QStringLiteral("FORMAT"), QStringLiteral("plain"));
    const QCommandLineOption intervalo(QStringLiteral("interval"),
                                       QStringLiteral("Scale string every MS ms."), QStringLiteral("MS"),
                                       QStringLiteral("200"));
    const QCommandLineOption roteiro(QStringLiteral("script"), QStringLiteral("Timed readings."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption mapa(QStringLiteral("write-port-map"),
                                  QStringLiteral("Store the COMn entries in the workstation's port map."));
    const QCommandLineOption semStdin(QStringLiteral("no-stdin"),
                                      QStringLiteral("Do not read commands from stdin."));
    const QCommandLineOption impressoraTcp(
        QStringLiteral("printer-tcp"),
        QStringLiteral("Label printer on TCP 127.0.0.1:PORT (0 any free port, "
                       "none: no printer)."),
        QStringLiteral("PORT"), QStringLiteral("9100"));
    const QCommandLineOption impressoraPasta(
        QStringLiteral("printer-dir"),
        QStringLiteral("Folder of the printer's jobs (default DIR/printer-jobs)."), QStringLiteral("DIR"));
    const QCommandLineOption impressoraDescarte(QStringLiteral("printer-drop-after"),
                                                QStringLiteral("Reset each TCP job after BYTES bytes."),
                                                QStringLiteral("BYTES"));
    const QCommandLineOption resfriados(
        QStringLiteral("chilled-weights"),
        QStringLiteral(
            "Chilled weight per side for the \"chilled\" command (lines: R<id 13 digits><side> KG)."),
        QStringLiteral("FILE"));
    cl.addOptions({pasta, tcp, formato, intervalo, roteiro, mapa, semStdin, impressoraTcp, impressoraPasta,
                   impressoraDescarte, resfriados});
    // Ends the program by itself for --help or an unknown option, before any terminal is made.
    cl.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    Simulador::Opcoes o;
    o.pasta = cl.value(pasta);
    // Without the option the text is empty and converts to 0, which selects the pseudo-terminal.
    o.portaTcpBalanca = cl.value(tcp).toInt();
    // The lower bound of 10 ms also catches 0, which is what text that is not a number converts
    // to; a timer at 0 would fire without pause.
    o.intervaloMs = qMax(10, cl.value(intervalo).toInt());
    o.portaTcpImpressora =
        cl.value(impressoraTcp).toLower() == QLatin1String("none") ? -1 : cl.value(impressoraTcp).toInt();
    o.pastaImpressora = cl.value(impressoraPasta);
    o.pesosResfriados = cl.value(resfriados);
    // Set only when given, since an absent option would convert to 0 and replace the default of
    // -1, which means no limit.
    if (cl.isSet(impressoraDescarte))
        o.descartarApos = cl.value(impressoraDescarte).toLongLong();
    const QString f = cl.value(formato).toLower();
    // A name that is not recognised falls back to plain here, whereas the "format" command answers
    // it with its usage text.
    o.formato = f == QLatin1String("p2")   ? Simulador::Protocolo2
                : f == QLatin1String("m1") ? Simulador::Modo1
                                           : Simulador::Plano;

    // The whole script is read and checked before any device exists, so a bad line ends the
    // program with code 2 and nothing to undo.
    QList<Passo> passos;
    if (cl.isSet(roteiro)) {
        QFile s(cl.value(roteiro));
        if (!s.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err << "zunda-devsim: cannot read " << s.fileName() << ": " << s.errorString() << Qt::endl;
            return 2;
        }
        int linha = 0;
        for (const QString& l : QString::fromUtf8(s.readAll()).split(u'\n')) {
            // Blank and comment lines are counted too, so the number in the message matches the
            // one an editor shows.
            ++linha;
            // Everything from the first "#" is cut, wherever it stands, so a script command cannot
            // contain that character.
            const QString t = l.section(u'#', 0, 0).trimmed();
            if (t.isEmpty())
                continue;
            const Passo p = lerPasso(t);
            if (p.comando.isEmpty()) {
                err << "zunda-devsim: " << s.fileName() << ":" << linha << ": no command" << Qt::endl;
                return 2;
            }
            passos << p;
        }
    }

    Simulador sim(o);
    QObject::connect(&sim, &Simulador::terminado, &app, &QCoreApplication::quit);
    // Code 1 means the devices could not be made; iniciar has already printed the reason.
    if (!sim.iniciar())
        return 1;

    out << "reader: " << sim.caminhoLeitor() << Qt::endl;
    out << "ph: " << sim.caminhoPH() << Qt::endl;
    out << "scale: " << sim.caminhoBalanca() << Qt::endl;
    if (!sim.enderecoImpressora().isEmpty()) {
        out << "printer: " << sim.enderecoImpressora() << " " << sim.caminhoImpressora() << Qt::endl;
        out << "printer jobs: " << sim.pastaTrabalhos() << Qt::endl;
    }
    // Printed after iniciar because the printer may have ended up on another port than the one
    // asked for.
    out << "port map: " << sim.entradasMapa().join(u' ') << Qt::endl;
    if (cl.isSet(mapa)) {
        if (escreverMapa(sim.entradasMapa()))
            out << "port map written to " << MapaPortas::arquivoMapa() << Qt::endl;
        else
            err << "zunda-devsim: cannot write " << MapaPortas::arquivoMapa() << Qt::endl;
    }
    // Comes after the ports are open and the map is stored, so a program that starts this one can
    // wait for the word. Each line is flushed, which matters when the output is a pipe.
    out << "ready" << Qt::endl;

    // The script runs step after step, each after its delay.
    auto indice = std::make_shared<int>(0);
    // The function is held by a shared pointer so that it can capture itself and be called again
    // from the timer after each step.
    auto proximo = std::make_shared<std::function<void()>>();
    *proximo = [&, indice, proximo] {
        if (*indice >= passos.size())
            return;
        // The index moves on before the wait starts, and the step is copied into the timer's
        // function.
        const Passo p = passos.at((*indice)++);
        // Waits add up: "500 reader X" and then "200 ph 0587" run 500 and 700 ms after the start.
        // A step that fails is reported and the next one still follows. With sim as context, no
        // step fires after it is destroyed.
        QTimer::singleShot(p.esperaMs, &sim, [&, p, proximo] {
            const QString e = sim.executar(p.comando);
            if (!e.isEmpty())
                err << "zunda-devsim: " << p.comando << ": " << e << Qt::endl;
            else
                out << "-> " << p.comando << Qt::endl;
            (*proximo)();
        });
    };
    (*proximo)();

    std::unique_ptr<QSocketNotifier> entrada;
    if (!cl.isSet(semStdin)) {
        // Watching the descriptor from the event loop, instead of blocking on a read, keeps the
        // scale's timer and the script running between commands.
        entrada = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(entrada.get(), &QSocketNotifier::activated, &app, [&] {
            char buf[1024];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf - 1);
            // At end of input the descriptor stays readable, so the notifier would fire without
            // pause if it were not switched off.
            if (n <= 0) {
                entrada->setEnabled(false); // end of input: keep playing the script and the scale
                return;
            }
            for (const QString& l : QString::fromLocal8Bit(buf, n).split(u'\n', Qt::SkipEmptyParts)) {
                const Passo p = lerPasso(l);
                // Every line has its own timer, so lines do not wait for each other: after "1000
                // off" and "500 settle" read together, settle runs first.
                QTimer::singleShot(p.esperaMs, &sim, [&, p] {
                    const QString e = sim.executar(p.comando);
                    if (!e.isEmpty())
                        err << e << Qt::endl;
                    else
                        out << "-> " << p.comando << Qt::endl; // done: whoever sent it may go on
                });
            }
        });
    }
    // Script steps and typed commands run only inside this loop. When it ends, sim is destroyed
    // before app, and its destructor stops the socat processes.
    return app.exec();
}
