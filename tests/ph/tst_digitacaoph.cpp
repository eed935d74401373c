// The chamber history list on the demo database: generation per line and date, the post rules
// (maturation, release), the print marks, the selection buttons and the hand-over to the pH
// collection screen.
#include <memory>

#include <QAbstractButton>
#include <QDateEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "ModalHelper.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "forms/C_DetailGrid5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/DigitacaoPHFactory.h"
#include "library/U_ZUNDA.h"
#include "ph/U_DigitacaoPH.h"

using namespace zunda;
using zunda::db::Variant;

namespace {

// Chamber 1's history of line 1 on the demo day gets its items and one quartered side; the entry lots
// of that side are then set as the test asks.
const char* const kQuarteia = R"SQL(
DO $$
DECLARE h integer; it record; dia date;
BEGIN
    SELECT max(data_abate) INTO dia FROM zunda_pec.registro_abate WHERE id_linha_producao = 1;
    CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, dia);
    SELECT id_historico_abertura_camara INTO h FROM zunda_pec.historico_abertura_camara
     WHERE id_linha_producao = 1 AND data_abate = dia AND id_camara = 1;
    CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(h);
    SELECT * INTO it FROM zunda_pec.historico_abertura_camara_item
     WHERE id_historico_abertura_camara = h ORDER BY id_hist_abertura_camara_item LIMIT 1;
    CALL pkg_quarteio.gera_quarteio_aut_abert_camara(it.id_hist_abertura_camara_item, 120, 117, 3,
                                                     it.id_registro_abate, it.banda);
END
$$)SQL";

struct Fixture
{
    TestDatabase tdb;
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<TF_DigitacaoPH> form;

    bool connect()
    {
        if (!tdb.isValid())
            return false;
        dbase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dbase->Open(tdb.conninfoAs(QStringLiteral("SUPERVISOR"),
                                   TestDatabase::credential(QStringLiteral("ZUNDA_SUPERVISOR_PASSWORD"))));
        return true;
    }
    // The list as it opens (on the server's date), then on the demo's slaughter day: the same day unless
    // the clock passed midnight since the test command loaded the demo.
    bool open()
    {
        if (!connect())
            return false;
        form = std::make_unique<TF_DigitacaoPH>();
        form->show();
        dataAoAbrir = form->cxDateEdit1->date();
        dia = value("select max(data_abate)::text from zunda_pec.registro_abate where id_linha_producao = 1");
        form->cxDateEdit1->setDate(QDate::fromString(dia, Qt::ISODate));
        return true;
    }
    QDate dataAoAbrir;
    QString dia; // YYYY-MM-DD
    ~Fixture()
    {
        form.reset();
        dbase.reset();
    }

    // One value read on the list's own session (work rows are private to it).
    QString value(const QString& sql) const
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        return q.IsEmpty() || q.Fields(0).IsNull() ? QStringLiteral("<null>") : q.Fields(0).AsString();
    }
    QStringList column(const QString& sql) const
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }

    db::Query& main() const { return *form->MainTable; }
    QString field(const char* name) const { return main().FieldByName(QString::fromLatin1(name)).AsString(); }
    // Makes the history of that chamber current; returns its row.
    int chamber(int idCamara) const
    {
        if (!main().Locate(QStringLiteral("ID_CAMARA"), Variant::fromInt(idCamara)))
            return -1;
        return main().RecNo() - 1;
    }
    QStringList ids() const
    {
        QStringList out;
        for (int r = 0; r < main().RecordCount(); ++r)
            out << main()
                       .valueAt(r, main().fieldIndex(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")))
                       .toString();
        return out;
    }
    // Ticks or unticks a check-box cell of the visible grid, as a click does.
    bool check(const char* fieldName, int row, bool on) const
    {
        DataGrid* v = form->cxGrid1DBBandedTableView1;
        const int col = v->columnIndex(v->columnByField(QString::fromLatin1(fieldName)));
        return v->gridModel()->setData(v->gridModel()->index(row, col), on ? Qt::Checked : Qt::Unchecked,
                                       Qt::CheckStateRole);
    }
    QList<int> marks() const
    {
        QList<int> out;
        for (int r = 0; r < main().RecordCount(); ++r)
            out << main().valueAt(r, main().fieldIndex(QStringLiteral("IMPRIMIR"))).toInt();
        return out;
    }
};

// Answers the next message box with OK and returns its text through *text.
void answerNextBox(QString* text)
{
    onNextModal([text](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            *text = box->text();
            box->button(QMessageBox::Ok)->click();
        } else {
            w->close();
        }
    });
}

} // namespace

class TstDigitacaoPH : public QObject
{
    Q_OBJECT
private slots:
    void abreListaEGeraPorLinhaEData();
    void semLinhaDisponivel();
    void regraMaturacao_data();
    void regraMaturacao();
    void liberacao();
    void marcasDeImpressao();
    void aposGravarAplicaEReclassifica();
    void preencherPlanilha();
};

void TstDigitacaoPH::abreListaEGeraPorLinhaEData()
{
    Fixture f;
    QVERIFY(f.open());
    TF_DigitacaoPH& w = *f.form;

    // The library's entry point creates this list.
    std::unique_ptr<QDialog> viaLibrary(zunda::criarDigitacaoPH(nullptr));
    QVERIFY(qobject_cast<TF_DigitacaoPH*>(viaLibrary.get()));
    viaLibrary.reset();

    for (const char* name :
         {"B_Altera", "B_Filtro", "B_Print", "B_Sair", "DBLookupComboBox1", "cxDateEdit1",
          "cxGrid1DBBandedTableView1", "cxGrid1DBBandedTableView1IMPRIMIR",
          "cxGrid1DBBandedTableView1LIBERADA", "b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao",
          "Q_LinhaProducao", "Q_ValidaRegistroExpedidos", "Q_ValidaRegistrosLiberados", "MainTable"})
        QVERIFY2(w.findChild<QObject*>(QString::fromLatin1(name)), name);
    QCOMPARE(w.windowTitle(), QStringLiteral("Digitação de PH"));
    QCOMPARE(w.B_Altera->text(), QStringLiteral("&Preencher Planilha"));

    // Lines of slaughter ('M'), active, both companies; the server's date.
    QCOMPARE(w.DBLookupComboBox1->count(), 2);
    QCOMPARE(w.DBLookupComboBox1->currentText(), QStringLiteral("ABATE BOVINO"));
    QCOMPARE(f.dataAoAbrir, QDate::fromString(f.value("select current_date::text"), Qt::ISODate));

    const QString chambers = f.value(QStringLiteral("select count(distinct id_camara) from "
                                                    "pkg_historico_abertura_camara.bandas_na_camara(1, '%1')")
                                         .arg(f.dia));
    QVERIFY(chambers.toInt() >= 3);
    QCOMPARE(QString::number(f.main().RecordCount()), chambers);
    QCOMPARE(f.value("select count(*) from zunda_pec.historico_abertura_camara"), chambers);
    QCOMPARE(w.empresaLinha.toInt(), 1);
    const int liberada = w.cxGrid1DBBandedTableView1->columnIndex(w.cxGrid1DBBandedTableView1LIBERADA);
    QVERIFY(!w.cxGrid1DBBandedTableView1->isColumnHidden(liberada));
    QVERIFY(w.B_Altera->isEnabled());
    QVERIFY(w.B_Print->isEnabled());
    QCOMPARE(f.field("DESCRICAO_CAMARA"), QStringLiteral("CÂMARA 01 - RESFRIAMENTO"));
    const QStringList linha1 = f.ids();

    // The branch's line: company 2 releases no chambers.
    w.DBLookupComboBox1->setCurrentIndex(1);
    emit w.DBLookupComboBox1->activated(1);
    QCOMPARE(f.main().RecordCount(), 1);
    QCOMPARE(f.field("ID_LINHA_PRODUCAO"), QStringLiteral("3"));
    QCOMPARE(w.empresaLinha.toInt(), 2);
    QVERIFY(w.cxGrid1DBBandedTableView1->isColumnHidden(liberada));
    QCOMPARE(w.Q_LinhaProducao->FieldByName("ID_LINHA_PRODUCAO").AsInteger(), 3);

    // Back to the first line: generated again, the same histories.
    w.DBLookupComboBox1->setCurrentIndex(0);
    emit w.DBLookupComboBox1->activated(0);
    QCOMPARE(f.ids(), linha1);
    QCOMPARE(f.value("select count(*) from zunda_pec.historico_abertura_camara"),
             QString::number(chambers.toInt() + 1));

    // A day without slaughter: an empty list disables the row actions.
    w.cxDateEdit1->setDate(w.cxDateEdit1->date().addDays(-1));
    QVERIFY(f.main().IsEmpty());
    QVERIFY(!w.B_Altera->isEnabled());
    QVERIFY(!w.B_Print->isEnabled());
    w.cxDateEdit1->setDate(w.cxDateEdit1->date().addDays(1));
    QCOMPARE(f.ids(), linha1);

    // Typing a date: the list follows each complete date and the edit keeps the focus for the next
    // keys.
    QApplication::setActiveWindow(&w);
    w.cxDateEdit1->setFocus();
    QTRY_VERIFY(w.cxDateEdit1->hasFocus());
    // Four years back, so that a 29 February stays a date.
    const int ano = w.cxDateEdit1->date().year();
    w.cxDateEdit1->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(w.cxDateEdit1, QString::number(ano - 4));
    QCOMPARE(w.cxDateEdit1->date().year(), ano - 4);
    QVERIFY(f.main().IsEmpty());
    QVERIFY(w.cxDateEdit1->hasFocus());
    w.cxDateEdit1->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(w.cxDateEdit1, QString::number(ano));
    QCOMPARE(f.ids(), linha1);
    QVERIFY(w.cxDateEdit1->hasFocus());
}

void TstDigitacaoPH::semLinhaDisponivel()
{
    Fixture f;
    QVERIFY(f.tdb.isValid());
    f.tdb.exec("UPDATE zunda_pcp.linha_producao SET ativa = 0");
    QVERIFY(f.open());
    QCOMPARE(f.form->DBLookupComboBox1->count(), 0);
    QCOMPARE(f.form->linhaEscolhida(), 0.0);
    QVERIFY(f.main().Active());
    QVERIFY(f.main().IsEmpty());
    QVERIFY(f.form->empresaLinha.isNull());
    QCOMPARE(f.value("select count(*) from zunda_pec.historico_abertura_camara"), QStringLiteral("0"));
}

void TstDigitacaoPH::regraMaturacao_data()
{
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("expedido")
        << "expedido = 1"
        << "Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
           "carcaças expedidas!";
    QTest::newRow("desossado")
        << "cancelado = 1"
        << "Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
           "carcaças desossadas!";
    // Quartered, but every lot still in stock: the flag may change.
    QTest::newRow("em estoque") << ""
                                << "";
}

void TstDigitacaoPH::regraMaturacao()
{
    QFETCH(QString, lote);
    QFETCH(QString, mensagem);
    Fixture f;
    QVERIFY(f.tdb.isValid());
    f.tdb.exec(QString::fromUtf8(kQuarteia));
    if (!lote.isEmpty())
        f.tdb.exec("UPDATE zunda_pcp.lote_entrada SET " + lote +
                   " WHERE id_lote_entrada = (SELECT max(id_lote_entrada) FROM zunda_pcp.quarteio)");
    QVERIFY(f.open());
    QVERIFY(f.chamber(1) >= 0);
    const QString id = f.field("ID_HISTORICO_ABERTURA_CAMARA");

    QString texto;
    if (!mensagem.isEmpty())
        answerNextBox(&texto);
    f.main().Edit();
    f.main().FieldByName("MATURACAO").SetAsInteger(1);
    bool abortado = false;
    try {
        f.main().Post();
    } catch (const zunda::Abort&) {
        abortado = true;
    }
    const QString gravado = f.value(
        "select maturacao from zunda_pec.historico_abertura_camara where id_historico_abertura_camara = " +
        id);
    if (mensagem.isEmpty()) {
        QVERIFY(!abortado);
        QCOMPARE(gravado, QStringLiteral("1"));
        QVERIFY(!f.main().UpdatesPending());
    } else {
        QVERIFY(abortado);
        QCOMPARE(texto, mensagem);
        QCOMPARE(f.main().State(), db::DataSetState::Edit); // the row stays being edited
        QCOMPARE(gravado, QStringLiteral("0"));
        // Closing posts the row: refused again, so the list stays open with the edit.
        answerNextBox(&texto);
        texto.clear();
        QVERIFY(!f.form->close());
        QCOMPARE(texto, mensagem);
        QVERIFY(f.form->isVisible());
        // Putting the old value back posts without a question.
        f.main().FieldByName("MATURACAO").SetAsInteger(0);
        f.main().Post();
        QCOMPARE(f.main().State(), db::DataSetState::Browse);
    }
}

void TstDigitacaoPH::liberacao()
{
    Fixture f;
    QVERIFY(f.open());
    const int row = f.chamber(1);
    QVERIFY(row >= 0);
    const QString id = f.field("ID_HISTORICO_ABERTURA_CAMARA");
    const QString sel =
        "select liberada || '|' || coalesce(usuario_liberacao, '-') || '|' || "
        "coalesce((abs(extract(epoch from data_liberacao - localtimestamp)) < 120)::text, '-') "
        "from zunda_pec.historico_abertura_camara where id_historico_abertura_camara = " +
        id;
    QCOMPARE(f.value(sel), QStringLiteral("0|-|-"));

    // Releasing stamps the server's clock and the database user, written at once.
    QVERIFY(f.check("LIBERADA", row, true));
    QCOMPARE(f.value(sel), QStringLiteral("1|SUPERVISOR|true"));
    QCOMPARE(f.field("USUARIO_LIBERACAO"), QStringLiteral("SUPERVISOR"));
    QVERIFY(!f.main().UpdatesPending());

    // The chamber holds carcasses of today: the release cannot be taken back. (The demo's carcasses are
    // of today unless the clock passed midnight since the test command loaded it: then one of them is
    // made today's.)
    f.tdb.exec(
        "UPDATE zunda_pec.registro_abate SET data_abate = current_date WHERE id_registro_abate = "
        "(SELECT min(id_registro_abate) FROM zunda_pec.registro_abate WHERE id_endereco_almoxarifado IN "
        "(SELECT id_endereco_almoxarifado FROM zunda_mat.endereco_almoxarifado WHERE id_camara = 1)) "
        "AND data_abate < current_date");
    QString texto;
    answerNextBox(&texto);
    QVERIFY(!f.check("LIBERADA", row, false));
    QCOMPARE(texto, QStringLiteral("Atenção não foi possivel desfazer a liberação da Câmara, pois já existe "
                                   "carcaças endereçadas com data posterior!"));
    QCOMPARE(f.main().State(), db::DataSetState::Browse);
    QCOMPARE(f.field("LIBERADA"), QStringLiteral("1"));
    QCOMPARE(f.value(sel), QStringLiteral("1|SUPERVISOR|true"));

    // Once the chamber holds only older carcasses it can: the stamps go.
    f.tdb.exec("UPDATE zunda_pec.registro_abate SET data_abate = data_abate - 1 "
               " WHERE id_endereco_almoxarifado IN (SELECT id_endereco_almoxarifado FROM "
               "zunda_mat.endereco_almoxarifado WHERE id_camara = 1)"
               "    OR id_endereco_almoxarifado_b IN (SELECT id_endereco_almoxarifado FROM "
               "zunda_mat.endereco_almoxarifado WHERE id_camara = 1)");
    QVERIFY(f.check("LIBERADA", row, false));
    QCOMPARE(f.value(sel), QStringLiteral("0|-|-"));
    QVERIFY(f.main().FieldByName("DATA_LIBERACAO").IsNull());
}

void TstDigitacaoPH::marcasDeImpressao()
{
    Fixture f;
    QVERIFY(f.open());
    TF_DigitacaoPH& w = *f.form;
    const int n = f.main().RecordCount();
    QVERIFY(n >= 3);
    QVERIFY(w.bkpSQL.contains("/*FILTRO*/"));
    QCOMPARE(w.bkpSQL, w.Q_RelatorioItem->SQL().Text());

    // Nothing marked: an error, and old marks of this session are gone.
    InsereClausulaIn(0, Variant::fromDouble(999));
    QString texto;
    answerNextBox(&texto);
    w.B_Print->click();
    QCOMPARE(texto, QStringLiteral("É necessário selecionar o(s) histórico(s) que deseja Imprimir."));
    QCOMPARE(f.value("select count(*) from zunda.clausula_in where chave = 0"), QStringLiteral("0"));

    // Marks are in memory only: the rows' other values stay as they are in the database.
    QVERIFY(f.check("IMPRIMIR", 0, true));
    QVERIFY(f.check("IMPRIMIR", 2, true));
    QList<int> esperado(n, 0);
    esperado[0] = esperado[2] = 1;
    QCOMPARE(f.marks(), esperado);
    QVERIFY(!f.main().UpdatesPending());

    const QStringList ids = f.ids();
    // Each print action opens the sheet printing dialog on the marks it wrote, and releases it after.
    const auto abreDialogo = [&](QAbstractButton* acao) {
        QString dialogo;
        onNextModal([&](QWidget* d) {
            dialogo = d->objectName();
            d->close();
        });
        acao->click();
        QCOMPARE(dialogo, QStringLiteral("F_DigitacaoPHPlanilhaPreenchida"));
        QVERIFY(!w.findChild<QDialog*>(QStringLiteral("F_DigitacaoPHPlanilhaPreenchida")));
    };
    abreDialogo(w.B_Filtro);
    QCOMPARE(w.preenchido, 0);
    QCOMPARE(f.column("select numero::bigint::text from zunda.clausula_in where chave = 0 order by numero"),
             QStringList({ids[0], ids[2]}));
    abreDialogo(w.B_Print);
    QCOMPARE(w.preenchido, 1);

    // The marked histories and the collection sheet of the first one, with the print dialog's markers.
    w.Q_Relatorio->Open();
    QCOMPARE(w.Q_Relatorio->RecordCount(), 2);
    db::Query& item = *w.Q_RelatorioItem;
    item.SQL().SetText(w.bkpSQL);
    SubstituiNoSQL(item, "/*FILTRO2*/", " ");
    SubstituiNoSQL(item, "/*FILTRO*/", "ORDER BY descricao_camara, lote_seq_banda, status");
    item.ParamByName("Id_Historico_Abertura_Camara")
        .SetAsFloat(w.Q_Relatorio->FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
    item.ParamByName("id_camara").SetAsFloat(w.Q_Relatorio->FieldByName("ID_CAMARA").AsFloat());
    item.ParamByName("preenchido").SetAsFloat(0);
    item.ParamByName("id_linha_producao").SetAsFloat(1);
    item.ParamByName("data_abate").SetAsDate(w.dataEscolhida());
    item.Open();
    QCOMPARE(
        QString::number(item.RecordCount()),
        f.value(QStringLiteral("select count(*) from pkg_historico_abertura_camara.bandas_na_camara(1, '%1') "
                               "where id_camara = %2")
                    .arg(f.dia, w.Q_Relatorio->FieldByName("ID_CAMARA").AsString())));
    QVERIFY(
        item.FieldByName("LOTE_SEQ_BANDA").AsString().contains(QRegularExpression("^\\d\\d-\\d{4}-[AB]$")));
    QCOMPARE(item.FieldByName("STATUS").AsString(), QStringLiteral("-"));

    // Invert: exactly the unmarked ones; all; none.
    w.b_InverterSelecao->click();
    for (int& m : esperado)
        m = 1 - m;
    QCOMPARE(f.marks(), esperado);
    w.b_SelecionarTodos->click();
    QCOMPARE(f.marks(), QList<int>(n, 1));
    w.b_DesmarcarTodos->click();
    QCOMPARE(f.marks(), QList<int>(n, 0));
}

void TstDigitacaoPH::aposGravarAplicaEReclassifica()
{
    Fixture f;
    QVERIFY(f.tdb.isValid());
    // An item of chamber 2 with pH 5.90 for the home market: fit while the chamber is not matured
    // (limit 5.80 + 0.20), restricted once it counts as matured (limit 5.80).
    f.tdb.exec(R"SQL(
DO $$
DECLARE h integer; dia date;
BEGIN
    SELECT max(data_abate) INTO dia FROM zunda_pec.registro_abate WHERE id_linha_producao = 1;
    CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, dia);
    SELECT id_historico_abertura_camara INTO h FROM zunda_pec.historico_abertura_camara
     WHERE id_linha_producao = 1 AND data_abate = dia AND id_camara = 2;
    CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(h);
    UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.90
     WHERE id_hist_abertura_camara_item = (
           SELECT min(i.id_hist_abertura_camara_item)
             FROM zunda_pec.historico_abertura_camara_item i
             JOIN zunda_pec.registro_abate r ON r.id_registro_abate = i.id_registro_abate
            WHERE i.id_historico_abertura_camara = h AND i.banda = 1 AND r.procedencia_final IS NULL
              AND i.id_destino_abate = 3
              AND NOT EXISTS (SELECT 1 FROM zunda_pec.historico_anomalia a
                               WHERE a.id_registro_abate = r.id_registro_abate));
END
$$)SQL");
    QVERIFY(f.open());
    QVERIFY(f.chamber(2) >= 0);
    const QString status =
        "select string_agg(resultado_classificacao, ',') from zunda_pec.historico_abertura_camara_item "
        "where valor_ph is not null";
    QCOMPARE(f.value(status), QStringLiteral("EX"));

    // Closing the list posts the row being edited.
    f.main().Edit();
    f.main().FieldByName("MATURACAO").SetAsInteger(1);
    QVERIFY(f.form->close());
    QVERIFY(!f.main().UpdatesPending());
    QCOMPARE(f.value("select maturacao from zunda_pec.historico_abertura_camara where id_camara = 2"),
             QStringLiteral("1"));
    QCOMPARE(f.value(status), QStringLiteral("NR"));
    // Nothing was left open on the session.
    QVERIFY(!f.dbase->InTransaction());
}

void TstDigitacaoPH::preencherPlanilha()
{
    Fixture f;
    QVERIFY(f.open());
    TF_DigitacaoPH& w = *f.form;
    QVERIFY(f.chamber(3) >= 0);
    const QString id = f.field("ID_HISTORICO_ABERTURA_CAMARA");
    const QString itens = "select count(*) from zunda_pec.historico_abertura_camara_item where "
                          "id_historico_abertura_camara = " +
                          id;
    QCOMPARE(f.value(itens), QStringLiteral("0"));

    // Without the collection screen in the build the items are made and the list says it cannot go on.
    const auto previous = registerDigitacaoPHDetalheFactory(nullptr);
    QString texto;
    answerNextBox(&texto);
    w.B_Altera->click();
    QVERIFY(texto.startsWith("A tela de coleta de pH não faz parte desta versão"));
    const QString gerados = f.value(itens);
    QCOMPARE(
        gerados,
        f.value(QStringLiteral("select count(*) from pkg_historico_abertura_camara.bandas_na_camara(1, '%1') "
                               "where id_camara = 3")
                    .arg(f.dia)));

    // With it, the screen gets the list's main query on the chosen history, modally, and is released.
    static QPointer<TF_DetailGrid5> aberta;
    static TF_DigitacaoPH* dono = nullptr;
    registerDigitacaoPHDetalheFactory([](TF_DigitacaoPH* owner) -> TF_DetailGrid5* {
        dono = owner;
        aberta = new TF_DetailGrid5(owner);
        return aberta;
    });
    QString vista;
    QCOMPARE(f.main().FieldByName("LIDAS").AsInteger(), 0);
    onNextModal([&](QWidget* modal) {
        if (auto* d = qobject_cast<TF_DetailGrid5*>(modal)) {
            vista = d->MainTable->FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsString() + "|" +
                    QString::number(int(d->MainTable->State()));
            // A pH stored while the screen is open (by it or another workstation).
            f.tdb.exec(
                "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.77"
                " WHERE id_hist_abertura_camara_item = (SELECT min(id_hist_abertura_camara_item)"
                " FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = " +
                id + ")");
            d->B_Sair->click();
        } else {
            modal->close();
        }
    });
    QVERIFY(f.chamber(3) >= 0);
    emit w.cxGrid1DBBandedTableView1->doubleClicked(
        w.cxGrid1DBBandedTableView1->gridModel()->index(f.main().RecNo() - 1, 0));
    registerDigitacaoPHDetalheFactory(previous);
    QCOMPARE(dono, &w);
    QCOMPARE(vista, id + "|" + QString::number(int(db::DataSetState::Edit)));
    QVERIFY(aberta.isNull());
    QCOMPARE(f.value(itens), gerados); // generated again: the same items
    // Back on the list, the chamber's figures are read again.
    QCOMPARE(f.field("ID_HISTORICO_ABERTURA_CAMARA"), id);
    QCOMPARE(f.main().FieldByName("LIDAS").AsInteger(), 1);
    QCOMPARE(f.main().FieldByName("TOTAL_BANDAS").AsString(), gerados);
    QCOMPARE(f.main().FieldByName("MEDIA_PH").AsFloat(), 5.77);
    QCOMPARE(f.main().FieldByName("COLETA_COMPLETA").AsInteger(), 0);
    QVERIFY(!f.main().UpdatesPending());
}

QTEST_MAIN(TstDigitacaoPH)
#include "tst_digitacaoph.moc"
