// The chamber at a glance, as an operator on the demo day: the collection screen's quality panel after
// readings stored through the screen's own post, against the same figures computed by SQL over the
// chamber; the list's figures per chamber; the early-reading warning; the panel hidden and remembered;
// the one-page PDF.
#include "EstacaoDeTeste.h"
#include "TelaDeColeta.h"
#include "PartesTela.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/FormatFloat.h"
#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/SpeedButton.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/qualidade/PainelQualidade.h"
#include "ph/qualidade/QualidadeCamara.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zunda::db;

namespace {

// The scripted pH of the k-th reading: 5.20 to 6.40 in steps of 0.05, below, on and above the limits.
double phRoteiro(int k)
{
    // 37 and 25 share no factor, so 25 rows in a row get 25 different values, scattered rather
    // than rising: k = 0 gives 5.20, k = 1 gives 12 steps or 5.80, k = 2 gives 24 steps or 6.40, k
    // = 3 gives 11 steps or 5.75. The value depends on the row alone, so storing the same row
    // again repeats it.
    return 5.20 + ((k * 37) % 25) * 0.05;
}

// Outside the limits, written apart from the product's routines (and, last, the upper limits of the
// destinations that have their own, other than the company's): the company's minimum, the
// destination's limit when it disqualifies (else the company's maximum), plus the tolerance of a chamber
// not matured (maturation flag, and the company's minimum hours between closing and opening).
const char* const kFiguras = R"SQL(
with lim as (
  select pc.ph_minimo, pc.ph_maximo,
         case when h.maturacao = 1
                   and (pp.horas_minimas_maturacao is null or h.data_fechamento_camara is null
                        or h.data_abertura_camara is null
                        or extract(epoch from h.data_abertura_camara - h.data_fechamento_camara) / 3600
                           >= pp.horas_minimas_maturacao)
              then 0 else coalesce(pc.ph_maximo_nao_maturado, 0) end acrescimo
    from zunda_pec.historico_abertura_camara h
    join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
    left join zunda_pcp.parametros pc on pc.codigo_empresa = l.codigo_empresa
    left join zunda_pec.parametros pp on pp.codigo_empresa = l.codigo_empresa
   where h.id_historico_abertura_camara = %1),
itens as (
  select i.valor_ph, i.resultado_classificacao,
         case when i.peso_liquido > 0 and cp.peso_abate > 0
              then (1 - i.peso_liquido / cp.peso_abate) * 100 end quebra,
         coalesce(dr.desclassifica_ph, dt.desclassifica_ph, 0) desclassifica,
         coalesce(dr.limite_ph, dt.limite_ph) limite
    from zunda_pec.historico_abertura_camara_item i
    join zunda_pec.registro_abate r on r.id_registro_abate = i.id_registro_abate
    left join zunda_pec.carcaca_pesagem c0 on c0.id_carcaca_pesagem = r.id_carcaca_pesagem
    cross join lateral (select case i.banda when 1 then c0.peso1 else c0.peso2 end peso_abate) cp
    left join zunda_pec.destino_abate dt on dt.id_destino_abate = i.id_destino_abate
    left join zunda_pec.destino_abate dr on dr.id_destino_abate =
         case i.banda when 1 then r.procedencia_final else coalesce(r.procedencia_final_b, r.procedencia_final) end
   where i.id_historico_abertura_camara = %1)
select count(valor_ph), count(*), coalesce(avg(valor_ph), -1),
       count(*) filter (where valor_ph < lim.ph_minimo
                           or valor_ph > (case when desclassifica = 1 and limite is not null then limite
                                               else lim.ph_maximo end) + lim.acrescimo),
       count(*) filter (where resultado_classificacao = 'EX'),
       count(*) filter (where resultado_classificacao = 'NR'),
       count(*) filter (where resultado_classificacao = 'NE'),
       coalesce((select string_agg(b || ':' || n, ',' order by b)
                   from (select floor(valor_ph * 20)::int b, count(*) n from itens
                          where valor_ph is not null group by 1) x), ''),
       count(quebra), coalesce(avg(quebra), 0), coalesce(stddev_pop(quebra), 0),
       count(*) filter (where round(quebra, 2) < fx.minima or round(quebra, 2) > fx.maxima),
       (select coalesce(string_agg(to_char(d, 'FM990.00'), ',' order by d), '')
          from (select distinct i2.limite + l2.acrescimo d, l2.ph_maximo + l2.acrescimo geral
                  from itens i2, lim l2 where i2.desclassifica = 1 and i2.limite is not null) x
         where geral is null or d <> geral),
       coalesce(min(quebra), 0), coalesce(max(quebra), 0)
  from itens, lim,
       (select coalesce(pp.quebra_resfriamento_minima, 0.5) minima, coalesce(pp.quebra_resfriamento_maxima, 4) maxima
          from zunda_pec.historico_abertura_camara h
          join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
          left join zunda_pec.parametros pp on pp.codigo_empresa = l.codigo_empresa
         where h.id_historico_abertura_camara = %1) fx)SQL";

// The pH at x on the histogram, read from its axis's own labels ("5.2" at the left edge of the 5.20 bar).
double phNoEixo(QChart* grafico, double x)
{
    auto* eixo = qobject_cast<QCategoryAxis*>(grafico->axes(Qt::Horizontal).value(0));
    if (!eixo || eixo->categoriesLabels().isEmpty())
        return -1;
    const QString rotulo = eixo->categoriesLabels().first();
    return QString(rotulo).replace(u',', u'.').toDouble() +
           (x - eixo->endValue(rotulo)) * QualidadeCamara::LarguraClasse;
}

// The pH of each vertical line of that name on the chart, ascending, two decimals ("5.70,6.20").
QString linhasNoGrafico(QChart* grafico, const QString& nome)
{
    QList<double> phs;
    for (QAbstractSeries* s : grafico->series()) {
        auto* l = qobject_cast<QLineSeries*>(s);
        if (!l || l->objectName() != nome || l->count() == 0)
            continue;
        // A vertical line is exactly two points with the same x. The text returned otherwise can
        // never equal a list of pH values, so it shows up as it is in the message of the failed
        // comparison.
        if (l->count() != 2 || l->at(0).x() != l->at(1).x())
            return QStringLiteral("not a vertical line");
        phs << phNoEixo(grafico, l->at(0).x());
    }
    // The series come in the order the chart holds them, while the SQL list is ascending, so the
    // values are sorted before the two are compared as text.
    std::sort(phs.begin(), phs.end());
    QStringList r;
    for (double v : phs)
        r << QString::number(v, 'f', 2);
    // No line of that name gives an empty text, which is also what the SQL gives when no
    // destination has a limit of its own.
    return r.join(u',');
}

} // namespace

// The slots run in the order they are declared, against one database whose changes are not undone:
// limits, weights and readings left by one row are what the next rows and tests start from.
// Reordering rows, or moving one to another chamber, changes what the later ones find. The
// expected figures are computed again by SQL at each comparison, so they follow whatever state the
// chamber is in.
class TstQualidadeCamara : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // The connection the product's queries use under the name Data_Base, opened with the
    // operator's credentials; tdb runs the test's own SQL beside it.
    std::unique_ptr<Database> db;
    // Holds the workstation files and the exported PDF; the folder goes away with the test object.
    QTemporaryDir dados;
    QString estacao;
    QString dia;
    QList<double> historicos; // the line's chamber histories of the demo day, by chamber code
    // Filled by the error presenter that initTestCase installs and checked by cleanup after every
    // row. Nothing empties it, so an error stays listed for the rest of the run.
    QStringList erros;

    // Opened and closed together by the two helpers below. The screen is declared after its
    // master, so it is also destroyed first when the test object goes.
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela;

    QStringList linha(const QString& sql) { return tdb.linha(sql); }
    QString valor(const QString& sql) { return tdb.valor(sql); }

    // A test calls this again with no close in between to play the operator who leaves the screen
    // and returns to it.
    void abrirTela(double historico) { QVERIFY(abrirTelaDeColeta(tela, mestre, historico)); }

    void fecharTela() { fecharTelaDeColeta(tela, mestre); }

    // The screen's own query, not a second one over the same rows, so that an edit made here goes
    // through the screen's handlers. The screen must be open.
    Query& itens() { return *tela->Q_Historico_Abertura_Camara_Item; }
    PainelQualidade* painel() { return tela->painelQualidade(); }
    // A widget of the quality panel, by its name.
    template <typename W = QLabel> W* doPainel(const char* nome)
    {
        // findChild returns null when the name or the type does not match, and the callers use the
        // result at once, so these names have to follow the panel's object names.
        return painel()->findChild<W*>(QString::fromLatin1(nome));
    }
    // Format 'f' with no decimals keeps a long id whole inside the SQL; the default format would
    // write 1234567 as 1.23457e+06.
    static QString id(double v) { return QString::number(v, 'f', 0); }

    // A pH stored as the grid stores a typed one: the row edited and posted (the screen's rules run).
    void gravarPH(int rec, const Variant& ph)
    {
        // rec counts from 0, as valueAt does, while RecNo counts from 1.
        Query& q = itens();
        q.SetRecNo(rec + 1);
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR_PH")).SetValue(ph);
        // The post runs under the guard, so an error it raises goes to the presenter and ends up
        // in erros instead of unwinding the test.
        zunda::runGuarded(tela.get(), [&] { q.Post(); });
    }

    // The histogram against the chamber's figures (s: the row of kFiguras); empty when it holds them.
    QString graficoDiverge(const QStringList& s)
    {
        // Returns a text instead of asserting, so that the caller can repeat the whole check until
        // the chart has been redrawn, and a timeout still tells which part differed.
        const QualidadeCamara& q = *painel()->qualidade();
        QChart* grafico = doPainel<QChartView>("chtHistogramaPH")->chart();
        auto* barras = qobject_cast<QBarSeries*>(grafico->series().value(0));
        if (!barras || barras->count() != 1)
            return QStringLiteral("no bar set");
        const QBarSet* conjunto = barras->barSets().first();
        // Bar 0 is centred on x = 0, so its left edge is at -0.5. An edge at 5.20 makes class 5.20
        // / 0.05 = 104; the rounding absorbs a quotient that falls a hair below the whole number.
        const int inicio = int(std::lround(phNoEixo(grafico, -0.5) / QualidadeCamara::LarguraClasse));
        int soma = 0;
        for (int k = 0; k < conjunto->count(); ++k) {
            if (int(conjunto->at(k)) != q.histograma()[inicio + k])
                return QStringLiteral("bar of class %1: %2, counted %3")
                    .arg(inicio + k)
                    .arg(conjunto->at(k))
                    .arg(q.histograma()[inicio + k]);
            soma += int(conjunto->at(k));
        }
        // The loop above only proves the bars that were drawn. The sum proves that no reading lies
        // in a class the chart left out.
        if (soma != s[0].toInt())
            return QStringLiteral("bars hold %1 half carcasses of %2").arg(soma).arg(s[0]);
        const QString destinos = linhasNoGrafico(grafico, QStringLiteral("linhaDestino"));
        if (destinos != s[12])
            return QStringLiteral("destination limits drawn at %1, classified by %2").arg(destinos, s[12]);
        // Read from the row the query stands on, since the mark follows the current half carcass.
        const Variant ph =
            itens().valueAt(itens().RecNo() - 1, itens().fieldIndex(QStringLiteral("VALOR_PH")));
        const QString atual = linhasNoGrafico(grafico, QStringLiteral("linhaAtual"));
        // A half carcass with no pH must have no mark at all, hence the empty text; a pH of 5.4 is
        // expected as "5.40".
        if (atual != (ph.isNull() ? QString() : QString::number(ph.toDouble(), 'f', 2)))
            return QStringLiteral("current half carcass marked at %1").arg(atual);
        return {};
    }

    // The panel against the figures SQL computes over the chamber.
    void comparaComSQL(double historico)
    {
        const QStringList s = linha(QString::fromUtf8(kFiguras).arg(id(historico)));
        // The columns, in order: 0 read, 1 total, 2 mean pH, 3 outside the limits, 4 to 6 EX, NR
        // and NE, 7 the classes in use, 8 weighed, 9 mean shrink, 10 its deviation, 11 outside the
        // band, 12 destination limits, 13 and 14 lowest and highest shrink. A column added to
        // kFiguras anywhere but at the end shifts every index used below and in graficoDiverge.
        QCOMPARE(s.size(), 15);
        const QualidadeCamara& q = *painel()->qualidade();
        QCOMPARE(q.lidas(), s[0].toInt());
        QCOMPARE(q.total(), s[1].toInt());
        // With nothing read the SQL gives -1 as the mean, a filler and not a figure, so what is
        // checked is that the panel has no mean.
        if (q.lidas() == 0)
            QVERIFY(!q.mediaPH());
        else
            QVERIFY2(std::abs(*q.mediaPH() - s[2].toDouble()) < 1e-9, qPrintable(s[2]));
        QCOMPARE(q.foraDoLimite(), s[3].toInt());
        QCOMPARE(q.porClasse(QStringLiteral("EX")), s[4].toInt());
        QCOMPARE(q.porClasse(QStringLiteral("NR")), s[5].toInt());
        QCOMPARE(q.porClasse(QStringLiteral("NE")), s[6].toInt());
        QStringList bins;
        for (int i = 0; i < QualidadeCamara::Classes; ++i)
            if (q.histograma()[i] > 0)
                bins << QStringLiteral("%1:%2").arg(i).arg(q.histograma()[i]);
        // Both sides list only the classes in use, ascending, as class:count. One reading of 5.40
        // gives "108:1", since 5.40 * 20 = 108.
        QCOMPARE(bins.join(u','), s[7]);
        const QualidadeCamara::Quebra qb = q.quebra();
        QCOMPARE(qb.pesadas, s[8].toInt());
        // Averages and deviation are computed along different paths here and in the database, so
        // they are compared within a tolerance; the counts must match exactly. The deviation is
        // that of the whole population (stddev_pop), not of a sample.
        QVERIFY2(std::abs(qb.media - s[9].toDouble()) < 1e-6, qPrintable(s[9]));
        QVERIFY2(std::abs(qb.desvio - s[10].toDouble()) < 1e-6, qPrintable(s[10]));
        QCOMPARE(qb.foraDaFaixa, s[11].toInt());
        QVERIFY2(std::abs(qb.menor - s[13].toDouble()) < 1e-6, qPrintable(s[13]));
        QVERIFY2(std::abs(qb.maior - s[14].toDouble()) < 1e-6, qPrintable(s[14]));
        // What the operator reads (drawn just after the reading).
        QTRY_COMPARE(doPainel("lblLidas")->text(), QStringLiteral("Lidas: %1 / %2").arg(s[0], s[1]));
        // Only lblLidas is waited for. These plain comparisons count on the panel writing its
        // labels in the same pass.
        QCOMPARE(doPainel("lblForaLimite")->text(), QStringLiteral("Fora do limite: %1").arg(s[3]));
        if (q.lidas() > 0)
            QCOMPARE(
                doPainel("lblMediaPH")->text(),
                QStringLiteral("Média pH: %1").arg(formatFloat(QStringLiteral("0.00"), s[2].toDouble())));
        QCOMPARE(doPainel("lblClassesPH")->text(),
                 QStringLiteral("EX %1   NR %2   NE %3").arg(s[4], s[5], s[6]));
        QStringList destinos;
        for (double v : q.limitesDestino())
            destinos << QString::number(v, 'f', 2);
        QCOMPARE(destinos.join(u','), s[12]);

        // What the histogram holds once drawn, after the readings stored one after the other: each bar the
        // count of its 0.05 class, the destinations' own limits where the axis puts their pH, the current
        // half carcass marked.
        QTRY_COMPARE(graficoDiverge(s), QString());
        // Without a destination limit of its own the chamber has nothing to look for in the label.
        // Otherwise the limits must appear together, ascending and separated by ", ", written as
        // formatFloat writes them.
        if (!s[12].isEmpty()) {
            QStringList esperado;
            for (const QString& v : s[12].split(u','))
                esperado << formatFloat(QStringLiteral("0.00"), v.toDouble());
            const QString limites = doPainel("lblLimitesPH")->text();
            QVERIFY2(limites.contains(esperado.join(QStringLiteral(", "))), qPrintable(limites));
        }

        // The list's figures of the same chamber, as the list reads them.
        Query m(QStringLiteral("Data_Base"));
        zunda::db::UpdateSQL atualizacao;
        // A fresh query and list, apart from the open screen's, so the figures come from what was
        // stored and not from what the screen holds in memory.
        HistoricoCamaraMestre lista(&m, &atualizacao, {});
        lista.abrirLinhaData(
            1,
            Variant::fromDateTime(QDateTime(QDate::fromString(dia, Qt::ISODate), QTime(0, 0))).toDateTime());
        QVERIFY(m.Locate(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), Variant::fromDouble(historico)));
        QCOMPARE(m.FieldByName(QStringLiteral("LIDAS")).AsInteger(), s[0].toInt());
        QCOMPARE(m.FieldByName(QStringLiteral("TOTAL_BANDAS")).AsInteger(), s[1].toInt());
        // A chamber with no reading shows blanks in the list, not a mean of 0 or 0 % outside.
        if (s[0].toInt() == 0) {
            QVERIFY(m.FieldByName(QStringLiteral("MEDIA_PH")).IsNull());
            QVERIFY(m.FieldByName(QStringLiteral("FORA_LIMITE")).IsNull());
        } else {
            QCOMPARE(m.FieldByName(QStringLiteral("MEDIA_PH")).AsFloat(),
                     std::round(s[2].toDouble() * 100) / 100);
            // The list gives a percentage of the readings with one decimal, where the panel gives
            // a count: 3 outside out of 9 is 1000 * 3 / 9 = 333.3, rounded to 333, that is 33.3.
            QCOMPARE(m.FieldByName(QStringLiteral("FORA_LIMITE")).AsFloat(),
                     std::round(1000.0 * s[3].toInt() / s[0].toInt()) / 10);
        }
        // The test on the total keeps an empty chamber, where 0 of 0 are read, from counting as
        // complete.
        QCOMPARE(m.FieldByName(QStringLiteral("COLETA_COMPLETA")).AsInteger(),
                 s[0].toInt() == s[1].toInt() && s[1].toInt() > 0 ? 1 : 0);
        QCOMPARE(doPainel("lblLidas")->property("completa").toBool(),
                 s[0].toInt() == s[1].toInt() && s[1].toInt() > 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        // The workstation files (the panel's choice) live in this test's folder.
        estacao = prepararEstacao(dados.path());
        QVERIFY(!estacao.isEmpty());
        estacaoDePHDigitado(tdb, estacao);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        dia = valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        QVERIFY(!dia.isEmpty());
        // The histories have to exist before their ids can be listed, and each history before its
        // items are generated in the loop below.
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                     .arg(dia));
        // Ordered by chamber code so that an index into historicos means the same chamber in every
        // run.
        const QString ids =
            valor(QStringLiteral("select string_agg(h.id_historico_abertura_camara::text, ',' order by "
                                 "c.codigo_camara) from zunda_pec.historico_abertura_camara h"
                                 " join zunda_mat.camara c on c.id_camara = h.id_camara"
                                 " where h.id_linha_producao = 1 and h.data_abate = '%1'")
                      .arg(dia));
        // Inside this loop id is the text of one history and hides the member function of the same
        // name.
        for (const QString& id : ids.split(u',')) {
            historicos << id.toDouble();
            tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                         .arg(id));
        }
        QVERIFY(historicos.size() >= 3);
        // The lambda keeps a pointer to this object, which is why cleanupTestCase takes it out
        // again.
        zunda::setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    void cleanup()
    {
        // Closed before the check, so that an error raised while the screen closes is counted too.
        fecharTela();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }

    void cleanupTestCase()
    {
        fecharTela();
        zunda::setErrorPresenter({});
    }

    // Each row acts on one chamber of the line and leaves it as the next rows expect.
    void figurasComoNoBanco_data()
    {
        QTest::addColumn<int>("camara");    // index among the line's chambers of the day
        QTest::addColumn<int>("leituras");  // pH stored through the screen (-1: every half carcass)
        QTest::addColumn<QString>("antes"); // administrator's change first (the chamber's limits)

        QTest::newRow("vazia") << 0 << 0 << QString();
        // Chamber 1 returns in three later rows, and each stores only into half carcasses still
        // without a pH. Together the four rows need 9 + 4 + 3 + 2 = 18 of them, so raising a
        // number here can leave a later row short.
        QTest::newRow("parcial") << 1 << 9 << QString();
        QTest::newRow("completa") << 2 << -1 << QString();
        QTest::newRow("limites alterados")
            << 1 << 4
            << QStringLiteral("UPDATE zunda_pcp.parametros SET ph_minimo = 5.60, ph_maximo = 5.95,"
                              " ph_maximo_nao_maturado = 0.10 WHERE codigo_empresa = 1");
        // Weighed sides (weights as the quartering leaves them): the shrink figures, some outside the band.
        QTest::newRow("pesadas")
            << 3 << 3
            << QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item i SET peso_liquido ="
                              " round((CASE i.banda WHEN 1 THEN c.peso1 ELSE c.peso2 END)"
                              " * (0.94 + (i.id_hist_abertura_camara_item % 7) * 0.01), 1),"
                              " peso_bruto = 1 FROM zunda_pec.registro_abate r, zunda_pec.carcaca_pesagem c"
                              " WHERE i.id_historico_abertura_camara = %1"
                              " AND r.id_registro_abate = i.id_registro_abate"
                              " AND c.id_carcaca_pesagem = r.id_carcaca_pesagem"
                              " AND i.id_hist_abertura_camara_item % 3 = 0");
        // A destination's own limit below the company's: its half carcasses are judged, and drawn, by it.
        QTest::newRow("limite do destino alterado")
            << 1 << 3
            << QStringLiteral("UPDATE zunda_pec.destino_abate SET limite_ph = 5.62 WHERE sigla = 'CHI'");
        // A closing 30 hours before the opening counts as matured while the company's minimum is
        // at most 30 hours or not set. The tolerance then drops to 0: with the limits changed
        // above, a general limit of 5.95 + 0.10 = 6.05 becomes 5.95.
        QTest::newRow("maturada")
            << 1 << 2
            << QStringLiteral("UPDATE zunda_pec.historico_abertura_camara SET maturacao = 1,"
                              " data_fechamento_camara = data_abertura_camara - interval '30 hours'"
                              " WHERE id_historico_abertura_camara = %1");
    }

    void figurasComoNoBanco()
    {
        QFETCH(int, camara);
        QFETCH(int, leituras);
        QFETCH(QString, antes);
        const double historico = historicos.at(camara);
        if (!antes.isEmpty())
            tdb.exec(antes.contains(QLatin1String("%1")) ? antes.arg(id(historico)) : antes);
        // The change to the database comes before the screen opens, so the panel loads with it
        // already in force.
        abrirTela(historico);
        QVERIFY(painel()->isVisible());
        // This first comparison covers the figures loaded on opening; the one at the end covers
        // the figures kept up to date post by post.
        comparaComSQL(historico);
        // A failed QVERIFY or QCOMPARE inside a helper leaves only that helper, so the test has to
        // ask before it goes on.
        if (QTest::currentTestFailed())
            return;
        // Proves that the row has something to compare, since zeros on both sides would match as
        // well. The net weight is 0.94 to 1.00 of the slaughter weight, about 6 % down to 0 % of
        // shrink; against the default band of 0.5 to 4, both 6 % and 0 % fall outside.
        if (antes.contains(QLatin1String("peso_liquido")))
            QVERIFY(painel()->qualidade()->quebra().pesadas > 10 &&
                    painel()->qualidade()->quebra().foraDaFaixa > 0);

        const int n = leituras < 0 ? itens().RecordCount() : leituras;
        // Rows not read yet first, then a changed pH and a cleared one: the figures follow each store.
        int feitas = 0;
        // A negative leituras takes every row, read or not, so that feitas can reach RecordCount;
        // otherwise rows that already have a pH are passed over.
        for (int rec = 0; rec < itens().RecordCount() && feitas < n; ++rec) {
            if (leituras >= 0 &&
                !itens().valueAt(rec, itens().fieldIndex(QStringLiteral("VALOR_PH"))).isNull())
                continue;
            gravarPH(rec, Variant::fromDouble(phRoteiro(rec)));
            ++feitas;
        }
        // Fails here when the chamber runs out of unread half carcasses, before the figures are
        // compared on fewer readings than the row asks for.
        QCOMPARE(feitas, n);
        // The three ways a stored pH can change: replaced, cleared, and stored again after the
        // clearing. On a fresh chamber row 0 goes from 5.20 to 6.35, from the low end to the high
        // one, and row 1 from 5.80 to none to 5.40. The number of readings ends where it was, so a
        // count that only grows would show.
        if (leituras > 0) {
            gravarPH(0, Variant::fromDouble(6.35));
            gravarPH(1, Variant::null());
            gravarPH(1, Variant::fromDouble(5.40));
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        comparaComSQL(historico);
    }

    // The limits as the classification applies them, on their edges (two decimals: on a limit is inside).
    void limites_data()
    {
        QTest::addColumn<double>("ph");
        QTest::addColumn<bool>("desclassifica");
        QTest::addColumn<double>("limiteDestino"); // < 0: none
        QTest::addColumn<bool>("maturado");
        QTest::addColumn<bool>("fora");
        QTest::addColumn<int>("classe"); // histogram bin

        // The expected class is the pH over 0.05: 5.40 gives 108 and 5.39 gives 107.8, so 107.
        // Readings on a class edge are chosen because a quotient of doubles can fall just below
        // the whole number.
        QTest::newRow("no mínimo") << 5.40 << false << -1.0 << true << false << 108;
        QTest::newRow("abaixo do mínimo") << 5.39 << false << -1.0 << true << true << 107;
        QTest::newRow("no máximo maturada") << 5.80 << false << -1.0 << true << false << 116;
        // 5.80 and 5.81 share class 116 although only the second is outside, so the class alone
        // cannot tell on which side of a limit a reading lies.
        QTest::newRow("acima do máximo maturada") << 5.81 << false << -1.0 << true << true << 116;
        // Not matured, the upper limit is 5.80 + 0.20 = 6.00: a reading of 6.00 is still inside
        // and 6.01 is not.
        QTest::newRow("tolerância não maturada") << 6.00 << false << -1.0 << false << false << 120;
        QTest::newRow("acima da tolerância") << 6.01 << false << -1.0 << false << true << 120;
        // The destination's 5.65 takes the place of the company's 5.80 only when the destination
        // disqualifies. The same 5.70 is outside in this row and inside in the next.
        QTest::newRow("limite do destino") << 5.70 << true << 5.65 << true << true << 114;
        QTest::newRow("limite do destino sem desclassificar")
            << 5.70 << false << 5.65 << true << false << 114;
        // The two ends of the scale must still fall on a valid index of the histogram, the last
        // class and the first.
        QTest::newRow("pH 14") << 14.0 << false << -1.0 << true << true << QualidadeCamara::Classes - 1;
        QTest::newRow("pH 0") << 0.0 << false << -1.0 << true << true << 0;
    }

    void limites()
    {
        QFETCH(double, ph);
        QFETCH(bool, desclassifica);
        QFETCH(double, limiteDestino);
        QFETCH(bool, maturado);
        QFETCH(bool, fora);
        QFETCH(int, classe);
        QualidadeCamara q;
        QualidadeCamara::Limites l;
        l.phMinimo = 5.40;
        l.phMaximo = 5.80;
        l.maturado = maturado;
        l.acrescimoNaoMaturado = maturado ? 0 : 0.20;
        q.setLimites(l);
        // A negative column value stands for a destination with no limit, which the routine takes
        // as an empty optional.
        QCOMPARE(q.foraDoLimite(ph, desclassifica,
                                limiteDestino < 0 ? std::nullopt : std::optional<double>(limiteDestino)),
                 fora);
        QCOMPARE(QualidadeCamara::classeDoPH(ph), classe);
        // Without limits nothing is outside.
        q.setLimites({});
        QVERIFY(!q.foraDoLimite(ph, desclassifica, std::nullopt));
    }

    // A pH stored sooner after slaughter than the company allows is told; the reading is stored as ever.
    void avisoLeituraCedo_data()
    {
        QTest::addColumn<int>("horas"); // since the carcass's hot weighing
        QTest::addColumn<bool>("aviso");
        QTest::newRow("2 h") << 2 << true;
        QTest::newRow("30 h") << 30 << false;
    }

    void avisoLeituraCedo()
    {
        QFETCH(int, horas);
        QFETCH(bool, aviso);
        // The remainder keeps the index valid when the line has only three chambers: 3 % 4 is 3,
        // but 3 % 3 is 0.
        const double historico = historicos.at(3 % historicos.size());
        const QString registro =
            valor(QStringLiteral("select id_registro_abate from zunda_pec.historico_abertura_camara_item"
                                 " where id_historico_abertura_camara = %1"
                                 " order by id_registro_abate, banda limit 1")
                      .arg(id(historico)));
        // The hot weighing is set back from the database's own clock, and before the screen opens,
        // so the time since slaughter is already in the rows it loads.
        tdb.exec(
            QStringLiteral(
                "UPDATE zunda_pec.carcaca_pesagem SET data_pesagem = LOCALTIMESTAMP - interval '%1 hours'"
                " WHERE id_carcaca_pesagem = (SELECT id_carcaca_pesagem FROM zunda_pec.registro_abate"
                " WHERE id_registro_abate = %2)")
                .arg(horas)
                .arg(registro));
        abrirTela(historico);
        QVERIFY(
            itens().Locate(QStringLiteral("ID_REGISTRO_ABATE"), Variant::fromDouble(registro.toDouble())));
        const int rec = itens().RecNo() - 1;
        // Emptied first, so that a text found afterwards can only come from this post, and an
        // empty label really means that no warning was given.
        parte<QLabel>(tela, "lblMensagem")->clear();
        // 5.63 for the 2 h row and 5.91 for the 30 h row: the second row cannot pass on the value
        // the first one left stored.
        const double ph = 5.61 + horas / 100.0;
        gravarPH(rec, Variant::fromDouble(ph));
        QCOMPARE(valor(QStringLiteral("select valor_ph from zunda_pec.historico_abertura_camara_item"
                                      " where id_historico_abertura_camara = %1 and id_registro_abate = %2"
                                      " order by banda limit 1")
                           .arg(id(historico))
                           .arg(registro))
                     .toDouble(),
                 ph);
        // The text says 00 min, so the post has to come within a minute of the change to the
        // weighing time.
        const QString texto =
            QStringLiteral("pH gravado %1 h 00 min após o abate: o pH final pede pelo menos 24 h!")
                .arg(horas);
        QCOMPARE(parte<QLabel>(tela, "lblMensagem")->text(), aviso ? texto : QString());
        QCOMPARE(doPainel("lblAvisoLeitura")->text(), aviso ? texto : QString());
        // The 0 after the hours accepts any minute from 00 to 09, and the wait leaves the panel
        // time to draw.
        QTRY_VERIFY(doPainel("lblDesdeAbate")->text().contains(QStringLiteral("%1 h 0").arg(horas)));
    }

    // The language switched while the screen is open: the panel's texts follow with their figures.
    void painelNoIdiomaTrocado()
    {
        abrirTela(historicos.at(0));
        QTranslator espanhol;
        QVERIFY(espanhol.load(QStringLiteral(":/i18n/ph/i18n/zunda_ph_detalhe_es.qm")));
        QCoreApplication::installTranslator(&espanhol);
        // Runs on an early return from a failed check as well, so the later tests read Portuguese
        // again. Declared after the translator, it takes it out before the translator is
        // destroyed.
        const auto remover = qScopeGuard([&] {
            QCoreApplication::removeTranslator(&espanhol);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        });
        // Delivers the pending language events at once, so the texts below can be compared without
        // waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QualidadeCamara& q = *painel()->qualidade();
        QCOMPARE(doPainel("lblTituloQualidade")->text(), QStringLiteral("Calidad de la Cámara"));
        // The figures are taken from the panel's own data, so the check holds whatever the earlier
        // tests stored in this chamber.
        QCOMPARE(doPainel("lblLidas")->text(),
                 QStringLiteral("Leídas: %1 / %2").arg(q.lidas()).arg(q.total()));
        QVERIFY2(doPainel("lblLimitesPH")->text().startsWith(QStringLiteral("Límites (líneas rojas): ")),
                 qPrintable(doPainel("lblLimitesPH")->text()));
        QCOMPARE(parte<zunda::SpeedButton>(tela, "btnQualidadeCamara")->text(), QStringLiteral("Calidad"));
    }

    // Hidden by the operator: stays hidden on this workstation the next time, and comes back on request.
    void painelLembradoNaEstacao()
    {
        abrirTela(historicos.at(0));
        QVERIFY(painel()->isVisible());
        parte<zunda::SpeedButton>(tela, "btnQualidadeCamara")->click();
        QVERIFY(!painel()->isVisible());
        // Opening the screen again plays the next session; the choice can only come from what the
        // first one saved.
        abrirTela(historicos.at(0));
        QVERIFY(!painel()->isVisible());
        QVERIFY(!parte<zunda::SpeedButton>(tela, "btnQualidadeCamara")->isChecked());
        parte<zunda::SpeedButton>(tela, "btnQualidadeCamara")->click();
        QVERIFY(painel()->isVisible());
        // The choice to show the panel has to be remembered like the choice to hide it. This also
        // leaves it visible for the tests that follow.
        abrirTela(historicos.at(0));
        QVERIFY(painel()->isVisible());
    }

    // The one-page PDF for the quality file holds the panel's figures.
    void exportaPDF()
    {
        abrirTela(historicos.at(2));
        // The PDF needs at least one reading, for the mean dereferenced below and for the time
        // since the first reading. Storing some here lets the test run on its own too.
        for (int rec = 0; rec < 5; ++rec)
            gravarPH(rec, Variant::fromDouble(phRoteiro(rec)));
        // Also from a hidden panel.
        tela->mostrarQualidade(false);
        // Puts the panel back even when a check returns early. The screen is still open at that
        // point, since cleanup closes it only after the test function has returned.
        const auto volta = qScopeGuard([this] { tela->mostrarQualidade(true); });
        const QString arquivo = dados.filePath(QStringLiteral("qualidade.pdf"));
        QString erro;
        QVERIFY2(painel()->exportarPDF(arquivo, &erro), qPrintable(erro));
        QProcess p;
        // The layout option keeps a label and its figure on the same line, which the patterns
        // below depend on, and the final dash sends the text to standard output. The test needs
        // pdftotext and pdfinfo installed: without them the wait fails.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        const QualidadeCamara& q = *painel()->qualidade();
        QVERIFY2(texto.contains(QStringLiteral("Qualidade da Câmara")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("%1 / %2").arg(q.lidas()).arg(q.total())), qPrintable(texto));
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Desde a primeira leitura +[0-9]+ min"))),
                 qPrintable(texto));
        QVERIFY2(texto.contains(formatFloat(QStringLiteral("0.00"), *q.mediaPH())), qPrintable(texto));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {arquivo});
        QVERIFY(info.waitForFinished(20000));
        // The line break in the pattern ends the number, so 10 pages or more do not pass as 1.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }
};

// Creates the application object that the widgets need and runs the slots; the moc file is
// included because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstQualidadeCamara)
#include "tst_qualidadecamara.moc"
