// The pH sheets end to end on the demo database, as the operator prints them: histories marked on the
// chamber history list, the print action, the sheet dialog's options, the PDF written through the
// viewer's "Exportar PDF", read back with pdftotext and compared with the golden text under
// tests/data/reports (the slaughter day and the moment of printing stand as <DIA> and <EMISSAO>). The
// demo is the one of the fixed slaughter day: the chambers' opening moments and sequences follow the day,
// and the pages print them.
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "AoAbrir.h"
#include "ModalHelper.h"
#include "ServidorCups.h"
#include "TestDatabase.h"
#include "ValorNaConexao.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/ReportViewer.h"
#include "forms/U_Preview.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "ph/planilhas/RelatoriosDigitacaoPH.h"
#include "ph/U_DigitacaoPH.h"
#include "ph/planilhas/U_DigitacaoPHPlanilhaPreenchida.h"
#include "reports/ReportDocument.h"

using namespace zunda;

namespace {

// pH of chamber 1's half carcasses written as the operator does on the collection screen: 5.40 to
// 6.35 in steps, a few out of the limits, so the classification gives approved and rejected sides.
const char* const kRegistraPH = R"SQL(
update zunda_pec.historico_abertura_camara_item i
   set valor_ph = 5.40 + ((r.sequencia_abate * 7 + i.banda * 3) % 20) * 0.05
  from zunda_pec.registro_abate r
 where r.id_registro_abate = i.id_registro_abate
   and i.id_historico_abertura_camara = :h)SQL";

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString golden(const QString& name)
{
    return qEnvironmentVariable("ZUNDA_SOURCE_DIR") + QStringLiteral("/tests/data/reports/") + name;
}

// Compares with the golden file; ZUNDA_UPDATE_GOLDEN=1 writes it instead (a golden changes only with a
// reason given in the commit).
bool confereGolden(const QString& name, const QString& text, QString* diff)
{
    const QString path = golden(name);
    if (qEnvironmentVariableIntValue("ZUNDA_UPDATE_GOLDEN") == 1) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *diff = QStringLiteral("no golden file ") + path;
        return false;
    }
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList obtido = text.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(esperado.size(), obtido.size()); ++i) {
        const QString e = esperado.value(i), o = obtido.value(i);
        if (e != o) {
            *diff =
                QStringLiteral("%1 line %2:\n expected: %3\n got:      %4").arg(name).arg(i + 1).arg(e, o);
            return false;
        }
    }
    return true;
}

struct Fixture
{
    TestDatabase tdb{TestDatabase::Modelo::DiaFixo};
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<TF_DigitacaoPH> lista;
    QTemporaryDir dir;
    QString dia;

    bool open()
    {
        if (!tdb.isValid())
            return false;
        dbase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dbase->Open(tdb.operatorConninfo());
        // The session's company, as the host sets it (the sheets' logo is the company's).
        db::Query empresa(QStringLiteral("Data_Base"));
        empresa.SQL().Add(QStringLiteral("CALL pkg_zunda.set_empresa(1)"));
        empresa.ExecSQL();
        lista = std::make_unique<TF_DigitacaoPH>();
        lista->show();
        const QDate diaFixo = QDate::fromString(TestDatabase::diaFixo(), Qt::ISODate);
        if (!diaFixo.isValid())
            return false;
        lista->cxDateEdit1->setDate(diaFixo);
        dia = diaFixo.toString(QStringLiteral("dd/MM/yyyy"));
        // ZUNDA_KEEP_PDF=1 leaves the PDFs behind to look at.
        if (qEnvironmentVariableIntValue("ZUNDA_KEEP_PDF") == 1) {
            dir.setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(dir.path()));
        }
        return true;
    }
    ~Fixture()
    {
        lista.reset();
        dbase.reset();
    }

    static QString valor(const QString& sql) { return valorNaConexao(sql); }
    void executa(const QString& sql, double h) const
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.ParamByName(QStringLiteral("h")).SetDataType(db::FieldType::Float);
        q.ParamByName(QStringLiteral("h")).SetAsFloat(h);
        q.ExecSQL();
    }
    // History id of a chamber in the list; marks it for printing.
    double marca(int idCamara) const
    {
        db::Query& m = *lista->MainTable;
        if (!m.Locate(QStringLiteral("ID_CAMARA"), db::Variant::fromInt(idCamara)))
            return 0;
        const int row = m.RecNo() - 1;
        const double id = m.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
        DataGrid* v = lista->cxGrid1DBBandedTableView1;
        const int col = v->columnIndex(v->columnByField(QStringLiteral("IMPRIMIR")));
        v->gridModel()->setData(v->gridModel()->index(row, col), Qt::Checked, Qt::CheckStateRole);
        return id;
    }
    // The chamber's items generated and pH recorded on them.
    void registraPH(int idCamara) const
    {
        db::Query& m = *lista->MainTable;
        QVERIFY(m.Locate(QStringLiteral("ID_CAMARA"), db::Variant::fromInt(idCamara)));
        const double h = m.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
        executa(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:h)"), h);
        executa(QString::fromLatin1(kRegistraPH), h);
    }

    // Opens the sheet dialog through the list's print action (B_Filtro: collection sheet, B_Print: filled)
    // and runs body inside it; a message box instead is recorded and closed.
    void naPlanilha(QAbstractButton* acao, const std::function<void(TF_DigitacaoPHPlanilhaPreenchida&)>& body)
    {
        bool abriu = false;
        AoAbrir<QMessageBox> mensagens([&](QMessageBox* box) {
            if (abriu)
                return; // the body's own
            qWarning("unexpected message: %s", qPrintable(box->text()));
            box->close();
        });
        AoAbrir<TF_DigitacaoPHPlanilhaPreenchida> dialogo([&](TF_DigitacaoPHPlanilhaPreenchida* d) {
            abriu = true;
            body(*d);
            d->close();
        });
        acao->click();
        QVERIFY(abriu);
    }

    // "&Visualiza" of the dialog and "Exportar PDF" of the viewer, the file dialog answered with a file of
    // the test; returns the text of the PDF. Each window is handled from its own loop as it opens.
    QString exporta(TF_DigitacaoPHPlanilhaPreenchida& d, const QString& nome)
    {
        const QString arquivo = dir.filePath(nome + QStringLiteral(".pdf"));
        QFile::remove(arquivo);
        QString estado;
        int visualizacoes = 0;
        AoAbrir<QMessageBox> mensagens([&](QMessageBox* box) {
            estado = QStringLiteral("message: ") + box->text();
            box->close();
        });
        AoAbrir<QFileDialog> salvar([&](QFileDialog* fd) { responderArquivo(fd, arquivo); });
        AoAbrir<TF_Preview> visualizacao([&](TF_Preview* v) {
            ++visualizacoes;
            v->B_ExportarPDF->click(); // returns once the file dialog was answered and the file written
            if (estado.isEmpty())
                estado = v->L_Status->text();
            v->close();
        });
        d.B_Visualiza->click();
        if (visualizacoes != 1 || salvar.vezes != 1)
            return QStringLiteral("<viewer opened %1 times, file dialog %2 times; %3>")
                .arg(visualizacoes)
                .arg(salvar.vezes)
                .arg(estado);
        // The viewer tells where it wrote the report.
        if (!estado.contains(QFileInfo(arquivo).absoluteFilePath()))
            return QStringLiteral("<viewer says: %1>").arg(estado);
        if (!QFile::exists(arquivo))
            return QStringLiteral("<no PDF written>");
        QString texto = pdfText(arquivo);
        if (const reports::ReportDocument* doc = d.ultimoRelatorio())
            texto.replace(doc->printDateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                          QStringLiteral("<EMISSAO>"));
        texto.replace(dia, QStringLiteral("<DIA>"));
        return texto;
    }
};

} // namespace

class TstPlanilhaPH : public QObject
{
    Q_OBJECT
private slots:
    // First: the print support reads the print server's queues when the first printer is made.
    void impressaoNaFila();
    void coletaDeDuasCamaras();
    void preenchida_data();
    void preenchida();
    void duasVezesNoMesmoDialogo();
    void opcoesDoDialogo();
};

void TstPlanilhaPH::impressaoNaFila()
{
    // "&Imprime" of the sheet dialog: the print dialog accepted as it comes (the workstation's default
    // queue), and the pages that reach the printer behind the print server are the sheet's pages.
    if (const QString falta = zunda::test::programasCupsAusentes(); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    QTemporaryDir pasta;
    zunda::test::ServidorCups cups;
    QString erro;
    QVERIFY2(cups.iniciar(pasta.path(), &erro), qPrintable(erro));
    zunda::test::ImpressoraSocket impressora;
    QVERIFY(impressora.ouvir());
    QVERIFY(cups.administrar(QStringLiteral("lpadmin"), {"-p", "Qualidade", "-E", "-v", impressora.uri()}));
    QVERIFY(cups.administrar(QStringLiteral("lpadmin"), {"-d", "Qualidade"}));

    Fixture f;
    QVERIFY(f.open());
    f.marca(1);
    int paginas = 0;
    QString fila;
    f.naPlanilha(f.lista->B_Filtro, [&](TF_DigitacaoPHPlanilhaPreenchida& d) {
        onNextModal(
            [&](QWidget* w) {
                if (auto* pd = qobject_cast<QPrintDialog*>(w)) {
                    fila = pd->printer()->printerName();
                    QMetaObject::invokeMethod(pd, "accept");
                } else {
                    w->close();
                }
            },
            5000, &d);
        d.B_Imprime->click();
        paginas = d.ultimoRelatorio() ? d.ultimoRelatorio()->pageCount() : 0;
    });
    QCOMPARE(fila, QStringLiteral("Qualidade"));
    QVERIFY(paginas > 0);
    QTRY_COMPARE_WITH_TIMEOUT(impressora.trabalhos.size(), 1, 30000);
    const QString trabalho = f.dir.filePath(QStringLiteral("trabalho.pdf"));
    {
        QFile t(trabalho);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(impressora.trabalhos.first());
    }
    QVERIFY2(impressora.trabalhos.first().startsWith("%PDF"),
             impressora.trabalhos.first().left(40).constData());
    const QString texto = pdfText(trabalho);
    QCOMPARE(texto.count(QLatin1Char('\f')), paginas);
    QVERIFY2(texto.contains(QStringLiteral("Mapa de Registro de pH em Meia Carcaça")),
             qPrintable(texto.left(400)));
    QVERIFY2(texto.contains(QStringLiteral("1 de %1").arg(paginas)), qPrintable(texto.left(400)));
}

void TstPlanilhaPH::coletaDeDuasCamaras()
{
    Fixture f;
    QVERIFY(f.open());
    f.marca(1);
    f.marca(2);
    QString texto;
    int paginas = 0;
    f.naPlanilha(f.lista->B_Filtro, [&](TF_DigitacaoPHPlanilhaPreenchida& d) {
        texto = f.exporta(d, QStringLiteral("coleta"));
        paginas = d.ultimoRelatorio() ? d.ultimoRelatorio()->pageCount() : 0;
    });
    QCOMPARE(f.lista->preenchido, 0);

    // Every record of each chamber twice, A and B, without pH; only the total of the chamber.
    const auto armazenados = [&](const char* endereco) {
        return f
            .valor(
                QStringLiteral(
                    "select count(*) from zunda_pec.registro_abate r join zunda_mat.endereco_almoxarifado e "
                    "on e.id_endereco_almoxarifado = r.%1 where e.id_camara in (1, 2) "
                    "and r.id_linha_producao = 1 and r.data_abate = '%2'")
                    .arg(QString::fromLatin1(endereco), TestDatabase::diaFixo()))
            .toInt();
    };
    QVERIFY(armazenados("id_endereco_almoxarifado") > 0);
    QCOMPARE(texto.count(QRegularExpression(QStringLiteral("\\d\\d-\\d{4}-A "))),
             armazenados("id_endereco_almoxarifado"));
    QCOMPARE(texto.count(QRegularExpression(QStringLiteral("\\d\\d-\\d{4}-B "))),
             armazenados("id_endereco_almoxarifado_b"));
    QVERIFY(!texto.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d"))));
    QVERIFY(!texto.contains(QStringLiteral("TOTAL NA CÂMARA:")));
    QCOMPARE(texto.count(QStringLiteral("TOTAL DE CARCAÇAS:")), 2);
    // Page N of M on every page, across chambers that span pages.
    QVERIFY(paginas > 2);
    for (int p = 1; p <= paginas; ++p)
        QVERIFY2(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas)),
                 qPrintable(QString::number(p)));
    QString diff;
    QVERIFY2(confereGolden(QStringLiteral("mapa_coleta.txt"), texto, &diff), qPrintable(diff));
}

void TstPlanilhaPH::preenchida_data()
{
    QTest::addColumn<int>("ordem");
    QTest::addColumn<bool>("checagem");
    QTest::addColumn<bool>("padrao");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("lote/seq./banda") << 0 << false << true << QString() << "mapa_preenchida.txt";
    QTest::newRow("status") << 1 << false << true << QString() << "mapa_preenchida_status.txt";
    QTest::newRow("checagem com padrão") << 1 << true << true << "UNIÃO EUROPÉIA"
                                         << "checagem_padrao.txt";
    QTest::newRow("checagem sem padrão") << 0 << true << false << QString() << "checagem_sem_padrao.txt";
}

void TstPlanilhaPH::preenchida()
{
    QFETCH(int, ordem);
    QFETCH(bool, checagem);
    QFETCH(bool, padrao);
    QFETCH(QString, destino);
    QFETCH(QString, arquivo);
    Fixture f;
    QVERIFY(f.open());
    f.registraPH(1);
    f.marca(1);
    QString texto;
    f.naPlanilha(f.lista->B_Print, [&](TF_DigitacaoPHPlanilhaPreenchida& d) {
        d.setOrdem(ordem);
        if (checagem)
            d.CheckBox1->click();
        QCOMPARE(d.Edit1->isVisible(), checagem);
        QCOMPARE(d.rdgOrdenar->isEnabled(), !checagem);
        if (d.chkFrequenciaPadrao->isChecked() != padrao)
            d.chkFrequenciaPadrao->click();
        for (const QChar c : destino.toLower())
            QTest::sendKeyEvent(QTest::Click, d.Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(d.Edit1->text(), destino);
        texto = f.exporta(d, QStringLiteral("preenchida"));
    });
    QCOMPARE(f.lista->preenchido, 1);
    if (checagem) {
        QCOMPARE(texto.contains(QStringLiteral("PSO 008")), padrao);
        // The destination only on the approved line.
        const QRegularExpression aprovadas(QStringLiteral("Aprovadas: +\\d+ +Destino: *") + destino +
                                           QStringLiteral("\n"));
        QVERIFY2(texto.contains(aprovadas), qPrintable(texto.right(1500)));
        QVERIFY(texto.contains(QStringLiteral("Destino: Outras Listas e MI")));
    } else {
        QVERIFY(texto.contains(QStringLiteral("TOTAL NA CÂMARA:")));
        QVERIFY(texto.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d"))));
    }
    QString diff;
    QVERIFY2(confereGolden(arquivo, texto, &diff), qPrintable(diff));
}

void TstPlanilhaPH::duasVezesNoMesmoDialogo()
{
    Fixture f;
    QVERIFY(f.open());
    f.registraPH(1);
    f.marca(1);
    f.naPlanilha(f.lista->B_Print, [&](TF_DigitacaoPHPlanilhaPreenchida& d) {
        const QString primeiro = f.exporta(d, QStringLiteral("primeiro"));
        const QString textoTotal = d.relatorios().Q_Total->SQL().Text();
        d.setOrdem(1);
        const QString segundo = f.exporta(d, QStringLiteral("segundo"));
        d.setOrdem(0);
        const QString terceiro = f.exporta(d, QStringLiteral("terceiro"));
        QCOMPARE(f.lista->Q_RelatorioItem->SQL().Text().count(QStringLiteral("ORDER BY")), 1);
        QVERIFY(!f.lista->Q_RelatorioItem->SQL().Text().contains(QStringLiteral("/*FILTRO")));
        QCOMPARE(terceiro, primeiro);
        QVERIFY(segundo != primeiro);
        // The check report borrows Q_Total's statement only for its run.
        d.CheckBox1->click();
        f.exporta(d, QStringLiteral("checagem"));
        QCOMPARE(d.relatorios().Q_Total->SQL().Text(), textoTotal);
    });
}

void TstPlanilhaPH::opcoesDoDialogo()
{
    Fixture f;
    QVERIFY(f.open());
    f.marca(2);
    f.naPlanilha(f.lista->B_Print, [&](TF_DigitacaoPHPlanilhaPreenchida& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimir Planilha Coleta/Preenchida"));
        QVERIFY(!d.B_Exportar->isVisible()); // the sheets export their PDF from the viewer
        QVERIFY(!d.B_Envia->isVisible());
        QVERIFY(!d.chkFrequenciaPadrao->isEnabled());
        QVERIFY(d.chkFrequenciaPadrao->isChecked());
        d.CheckBox1->click();
        QVERIFY(d.chkFrequenciaPadrao->isEnabled());
        QVERIFY(d.Label1->isVisible());
        d.CheckBox1->click();
        QVERIFY(!d.Label1->isVisible());
        QVERIFY(d.rdgOrdenar->isEnabled());
        // "Visualiza" shows the sheet in the viewer, on its first page; Esc closes it.
        int paginas = 0;
        QString status;
        {
            AoAbrir<TF_Preview> visualizacao([&](TF_Preview* v) {
                paginas = v->ppViewer1->pageCount();
                status = v->L_Status->text();
                QTest::keyClick(v, Qt::Key_Escape);
                if (v->isVisible())
                    v->close();
            });
            d.B_Visualiza->click();
        }
        QVERIFY(paginas > 0);
        QCOMPARE(status, QStringLiteral("Página 1 de %1").arg(paginas));
        QVERIFY(d.findChildren<TF_Preview*>().isEmpty());
        // A statement that fails leaves Q_Total with its own text.
        const QString textoTotal = d.relatorios().Q_Total->SQL().Text();
        d.CheckBox1->click();
        d.SQL = QStringLiteral("select * from tabela_que_nao_existe /*FILTRO*/");
        QString erro;
        onNextModal(
            [&](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    erro = box->text();
                w->close();
            },
            5000, &d);
        d.B_Visualiza->click();
        QVERIFY(!erro.isEmpty());
        QCOMPARE(d.relatorios().Q_Total->SQL().Text(), textoTotal);
        QVERIFY(!d.BotaoClicado);
    });
}

QTEST_MAIN(TstPlanilhaPH)
#include "tst_planilhaph.moc"
