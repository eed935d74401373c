// Pictures of the two pH screens as the plant floor sees them, taken from outside the library: the host's
// session rows on a connection of our own, libzunda_ph loaded with QLibrary, the chamber history list of
// the demo day, then "Preencher Planilha" on its first chamber and the collection screen it opens.
//
//   zunda_ph_screenshots --conninfo CONNINFO --language 1|2|3 --out DIR [--workstation NAME]
//                        [--screen WIDTHxHEIGHT] [--check]
//
// --screen draws on an off-screen display of that size (the pictures are named with it); --check looks at
// every window it takes: a caption that does not fit its control, or a control outside the screen, is
// reported and the program ends with 1. In weighing mode the reversal dialog of the collection screen is
// taken (and checked) too.
//
// The password comes from PGPASSWORD (libpq reads it), never from the command line. Writes
// DIR/F_DigitacaoPH_<pt|es|en>.png (with each chamber's pH figures), DIR/F_DigitacaoPHDetalhe_<pt|es|en>.png
// (with the chamber's quality panel shown) and the panel's page DIR/QualidadeCamara_<pt|es|en>.pdf,
// exported through the panel's button. The collection screen
// is left without saving (its question answered No), so the database keeps only what opening it does.
// Every serial port name maps to a missing file in a private data folder: no device is touched, and the
// warnings about the missing ports are acknowledged as they come.

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <cstdio>
#include <functional>

#include "ConfereTela.h"
#include "Modais.h"

#include <libpq-fe.h>

namespace {

using DBSyncFn = void (*)(intptr_t, intptr_t, intptr_t);
using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
using LibExitFn = void (*)();

constexpr int kPrazo = 30000;        // ms; the collection screen generates and reads a few thousand rows
constexpr int kAssentar = 400;       // ms for the grids to paint their rows after the data arrived
constexpr int kLimiteTotal = 180000; // ms; a hung screen must not hang the script

void aviso(const QString& texto)
{
    std::fprintf(stderr, "zunda_ph_screenshots: %s\n", qPrintable(texto));
}

// Runs the event loop until pronto() holds or prazoMs have passed; whether it held.
bool esperar(const std::function<bool()>& pronto, int prazoMs)
{
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        if (t.elapsed() > prazoMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void assentar()
{
    esperar([] { return false; }, kAssentar);
}

QWidget* janela(const QString& nome)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible())
            return w;
    return nullptr;
}

int linhas(QWidget* tela, const QString& grade)
{
    auto* view = tela ? tela->findChild<QTableView*>(grade) : nullptr;
    return view && view->model() ? view->model()->rowCount() : 0;
}

bool gravar(QWidget* w, const QString& arquivo)
{
    if (!w->grab().save(arquivo)) {
        aviso(QStringLiteral("could not write %1").arg(arquivo));
        return false;
    }
    std::printf("%s\n", qPrintable(arquivo));
    return true;
}

bool executar(PGconn* conn, const QString& sql, const QStringList& params)
{
    std::vector<QByteArray> v;
    std::vector<const char*> p;
    for (const QString& s : params)
        v.push_back(s.toUtf8());
    for (const QByteArray& b : v)
        p.push_back(b.constData());
    PGresult* r =
        PQexecParams(conn, sql.toUtf8().constData(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        aviso(QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    PQclear(r);
    return ok;
}

// What --check found, one line each.
QStringList g_problemas;
bool g_conferir = false;

void conferir(QWidget* janela)
{
    if (!g_conferir)
        return;
    for (const QString& p : confere::legendasCortadas(janela) + confere::foraDaTela(janela)) {
        aviso(p);
        g_problemas << p;
    }
}

// "--screen WxH" before the application exists: an off-screen display of that size.
QString telaPedida(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--screen") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const QString tela = telaPedida(argc, argv);
    QTemporaryFile configTela;
    if (!tela.isEmpty()) {
        const QStringList wh = tela.split(u'x');
        const int largura = wh.value(0).toInt(), altura = wh.value(1).toInt();
        if (wh.size() != 2 || largura < 320 || altura < 240) {
            aviso(QStringLiteral("--screen must be WIDTHxHEIGHT, as 1366x768"));
            return 2;
        }
        if (!configTela.open())
            return 2;
        configTela.write(
            QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, )"
                           R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(largura)
                .arg(altura)
                .toUtf8());
        configTela.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configTela.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    QCommandLineParser cmd;
    cmd.setApplicationDescription(QStringLiteral("Pictures of the pH screens (password in PGPASSWORD)."));
    cmd.addHelpOption();
    const QCommandLineOption oConn(QStringLiteral("conninfo"), QStringLiteral("libpq conninfo."),
                                   QStringLiteral("conninfo"));
    const QCommandLineOption oLang(QStringLiteral("language"), QStringLiteral("1 pt, 2 es, 3 en."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption oOut(QStringLiteral("out"), QStringLiteral("Output folder."),
                                  QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption oEst(QStringLiteral("workstation"),
                                  QStringLiteral("Workstation name (ClientName) of the device parameters."),
                                  QStringLiteral("name"));
    const QCommandLineOption oTela(QStringLiteral("screen"),
                                   QStringLiteral("Off-screen display WIDTHxHEIGHT."), QStringLiteral("WxH"));
    const QCommandLineOption oConfere(QStringLiteral("check"),
                                      QStringLiteral("Report captions cut and controls off the screen."));
    cmd.addOptions({oConn, oLang, oOut, oEst, oTela, oConfere});
    cmd.process(app);
    g_conferir = cmd.isSet(oConfere);
    // Pictures on a given display carry its size in their names.
    const QString tamanho = tela.isEmpty() ? QString() : tela + QLatin1Char('_');

    const QString idioma = cmd.value(oLang);
    const QString sufixo = idioma == u"2"   ? QStringLiteral("es")
                           : idioma == u"3" ? QStringLiteral("en")
                                            : QStringLiteral("pt");
    if (idioma != u"1" && idioma != u"2" && idioma != u"3") {
        aviso(QStringLiteral("--language must be 1, 2 or 3"));
        return 2;
    }
    const QDir saida(cmd.value(oOut));
    if (!QDir().mkpath(saida.path())) {
        aviso(QStringLiteral("cannot create %1").arg(saida.path()));
        return 2;
    }
    if (cmd.isSet(oEst))
        qputenv("ClientName", cmd.value(oEst).toUtf8());

    // A private data folder whose port map sends every serial port to a file that does not exist.
    QTemporaryDir dados;
    if (!dados.isValid())
        return 2;
    {
        QFile mapa(dados.filePath(QStringLiteral("ports.ini")));
        if (!mapa.open(QIODevice::WriteOnly))
            return 2;
        for (int n = 1; n <= 32; ++n)
            mapa.write(QStringLiteral("COM%1=%2/sem-porta/COM%1\n").arg(n).arg(dados.path()).toUtf8());
    }
    qputenv("ZUNDA_DATA", dados.path().toUtf8());
    // The workstation's remembered screen choices start afresh here: the collection screen shows its
    // chamber quality panel.
    qputenv("XDG_CACHE_HOME", dados.path().toUtf8());

    // A watchdog: the screens run their own modal loops, so a stuck one would never return.
    QTimer::singleShot(kLimiteTotal, &app, [] {
        aviso(QStringLiteral("timed out"));
        std::fflush(nullptr);
        std::_Exit(3);
    });

    PGconn* conn = PQconnectdb(cmd.value(oConn).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        aviso(QStringLiteral("connection failed: %1").arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
        PQfinish(conn);
        return 2;
    }
    // The host's session rows, as it leaves them before calling the library.
    const QList<QPair<QString, QString>> sessao{
        {QStringLiteral("SERVER NAME"), QStringLiteral("demo")},
        {QStringLiteral("USER NAME"), QString::fromUtf8(PQuser(conn))},
        {QStringLiteral("LANGUAGE"), idioma},
        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}};
    int n = 0;
    for (const auto& [nome, valor] : sessao)
        if (!executar(conn,
                      QStringLiteral(
                          "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ($1, $2, $3)"),
                      {QStringLiteral("*BDE*") + nome, valor, QString::number(++n)})) {
            PQfinish(conn);
            return 2;
        }

    QLibrary lib(QStringLiteral(ZUNDA_PH_LIBRARY));
    if (!lib.load()) {
        aviso(lib.errorString());
        PQfinish(conn);
        return 2;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(lib.resolve("DBSync"));
    auto exDigitacao = reinterpret_cast<ExDigitacaoFn>(lib.resolve("Ex_F_DigitacaoPH"));
    auto libExit = reinterpret_cast<LibExitFn>(lib.resolve("LibExit"));
    if (!dbSync || !exDigitacao || !libExit) {
        aviso(QStringLiteral("an entry point is missing"));
        PQfinish(conn);
        return 2;
    }

    int falhas = 0;
    // The question to save is answered No; what the windows said goes to stderr.
    Modais modais(QMessageBox::No, {QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH"),
                                    QStringLiteral("F_DigitacaoPHDetalheEstorno")});
    modais.eco = true;
    dbSync(0, reinterpret_cast<intptr_t>(conn), 0);
    exDigitacao(0, 0); // modeless: returns with the list open

    const QString grade = QStringLiteral("cxGrid1DBBandedTableView1");
    QPointer<QWidget> lista = janela(QStringLiteral("F_DigitacaoPH"));
    // The list opens on today; the demo's slaughter day is the latest one (its chambers already opened,
    // so it may be yesterday): the operator's date choice.
    if (lista) {
        PGresult* r = PQexec(conn, "SELECT max(data_abate)::text FROM zunda_pec.registro_abate");
        const QDate dia = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                              ? QDate::fromString(QString::fromUtf8(PQgetvalue(r, 0, 0)), Qt::ISODate)
                              : QDate();
        PQclear(r);
        if (auto* data = lista->findChild<QDateEdit*>(QStringLiteral("cxDateEdit1")); data && dia.isValid())
            data->setDate(dia);
    }
    if (!lista || !esperar([&] { return !lista || linhas(lista, grade) > 0; }, kPrazo) || !lista) {
        aviso(QStringLiteral("the chamber list did not open with rows"));
        ++falhas;
    } else {
        assentar();
        conferir(lista);
        // At its opening size the list shows every column without scrolling sideways.
        if (auto* v = lista->findChild<QTableView*>(grade);
            g_conferir && v && v->horizontalScrollBar()->maximum() > 0) {
            const QString p = QStringLiteral("F_DigitacaoPH: the columns run %1 px past the window")
                                  .arg(v->horizontalScrollBar()->maximum());
            aviso(p);
            g_problemas << p;
        }
        if (!gravar(lista, saida.filePath(QStringLiteral("F_DigitacaoPH_%1%2.png").arg(tamanho, sufixo))))
            ++falhas;

        auto* camaras = lista->findChild<QTableView*>(grade);
        camaras->setFocus();
        camaras->selectRow(0);
        esperar([&] { return camaras->currentIndex().row() == 0; }, kPrazo);

        // Inside the collection screen's modal loop: wait for its items, take it, leave with "Sair".
        bool fotografou = false;
        auto* vigia = new QTimer(&app);
        QObject::connect(vigia, &QTimer::timeout, vigia, [&, vigia] {
            QWidget* tela = QApplication::activeModalWidget();
            if (!tela || !tela->isVisible() || tela->objectName() != QLatin1String("F_DigitacaoPHDetalhe"))
                return;
            vigia->stop();
            if (!esperar([&] { return linhas(tela, QStringLiteral("cxGrid1DBTableView1")) > 0; }, kPrazo))
                aviso(QStringLiteral("the collection screen shows no half carcasses"));
            assentar();
            conferir(tela);
            fotografou = gravar(
                tela, saida.filePath(QStringLiteral("F_DigitacaoPHDetalhe_%1%2.png").arg(tamanho, sufixo)));
            // In weighing mode: the reversal dialog, left with its cancel button.
            auto* estorno = tela->findChild<QAbstractButton*>(QStringLiteral("btnEstorno"));
            if (estorno && estorno->isVisible() && estorno->isEnabled()) {
                bool viuEstorno = false;
                auto* vigiaEstorno = new QTimer(&app);
                QObject::connect(vigiaEstorno, &QTimer::timeout, vigiaEstorno, [&, vigiaEstorno] {
                    QWidget* d = QApplication::activeModalWidget();
                    if (!d || !d->isVisible() ||
                        d->objectName() != QLatin1String("F_DigitacaoPHDetalheEstorno"))
                        return;
                    vigiaEstorno->stop();
                    assentar();
                    conferir(d);
                    viuEstorno = gravar(
                        d, saida.filePath(
                               QStringLiteral("F_DigitacaoPHDetalheEstorno_%1%2.png").arg(tamanho, sufixo)));
                    if (auto* cancela = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")))
                        cancela->click();
                    else
                        d->close();
                });
                vigiaEstorno->start(20);
                estorno->click(); // returns when the dialog has closed
                delete vigiaEstorno;
                if (!viuEstorno) {
                    aviso(QStringLiteral("the reversal dialog was not taken"));
                    ++falhas;
                }
            }
            // The chamber's quality page, exported as the operator does it.
            if (auto* exportar = tela->findChild<QAbstractButton*>(QStringLiteral("btnExportarQualidade"))) {
                modais.arquivo = saida.filePath(QStringLiteral("QualidadeCamara_%1.pdf").arg(sufixo));
                QFile::remove(modais.arquivo);
                exportar->click();
                if (!QFile::exists(modais.arquivo)) {
                    aviso(QStringLiteral("the quality PDF was not written"));
                    ++falhas;
                }
                modais.arquivo.clear();
            }
            if (auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                sair->click();
            else
                tela->close();
        });
        vigia->start(20);

        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        if (!botao || !botao->isEnabled()) {
            aviso(QStringLiteral("B_Altera is missing or disabled"));
        } else {
            botao->click(); // returns when the collection screen has closed
        }
        delete vigia;
        if (!fotografou) {
            aviso(QStringLiteral("the collection screen was not taken"));
            ++falhas;
        }
        if (QApplication::activeModalWidget()) {
            aviso(QStringLiteral("a modal window is still open"));
            ++falhas;
        }
        if (lista)
            lista->close();
    }
    libExit();
    lib.unload();
    PQfinish(conn);
    if (!g_problemas.isEmpty())
        aviso(QStringLiteral("%1 problem(s) found by --check").arg(g_problemas.size()));
    return falhas == 0 && g_problemas.isEmpty() ? 0 : 1;
}
