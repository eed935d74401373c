// Device parameters read from the plant database, and the scale port detected and stored back.
#include "ParPty.h"
#include "TestDatabase.h"
#include "ValorNaConexao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/Advertencia.h"
#include "devices/CanalBalancaSerial.h"
#include "devices/MapaPortas.h"
#include "devices/PortaSerial.h"
#include "devices/ParametrizacaoPeriferico.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zunda::db;

// Loads device parameters from rows that initTestCase() inserts once under fixed ids, then checks
// which source wins for each field: the item, the scale model or the terminal. The last slot
// changes one of these rows and runs a real channel over pseudo-terminals.
class TstParametrosPeriferico : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // The loading functions take no connection argument, so the connection is held in a member and
    // stays open for all the slots.
    std::unique_ptr<Database> db;
    // These three stay zero until initTestCase() has inserted the rows; the slots then use them as
    // keys.
    int empresa = 0;
    int itemPadrao = 0;
    int itemRede = 0;

    static QString valor(const QString& sql) { return valorNaConexao(sql); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        // The parameters are read on the operator's own login, as at a workstation.
        db->Open(tdb.operatorConninfo());
        // A company of its own keeps the test independent of the demo data.
        tdb.exec(QStringLiteral("INSERT INTO zunda_fis.empresa (codigo_empresa, razao_social)"
                                " VALUES (9901, 'Frigorífico de Teste') ON CONFLICT DO NOTHING"));
        empresa = 9901;
        // The operator works for this company too (the server checks it where the operator writes).
        tdb.exec(
            QStringLiteral("INSERT INTO zunda.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 9901) "
                           "ON CONFLICT DO NOTHING")
                .arg(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))));
        QVERIFY(empresa > 0);
        const QString e = QString::number(empresa);
        // The inserts from here on have no ON CONFLICT clause, so their fixed ids must still be
        // free. The model comes first because an item below refers to it.
        tdb.exec(QStringLiteral(
            "INSERT INTO zunda_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,"
            " posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES (9001, 'Modelo Prix', 'p', 1, 3, 5)"));
        // The values are chosen to exercise the conversions: lower-case ports, an accented parity,
        // NULL stop bits, a two-character stability mark and a flow control text that is not
        // recognised. The '\r\n' is a real carriage return and line feed by the time it reaches
        // the server.
        tdb.exec(
            QStringLiteral(
                "INSERT INTO zunda_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, "
                "balanca, porta,"
                " paridade, controle_fluxo, bits_parada, bits_segundos, bits_dados, caracter_estab, sleep,"
                " utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, porta_leitor, tipo_leitor,"
                " string_fim_leitor, bits_segundos_leitor, paridade_leitor, porta_leitor_ph, tipo_leitor_ph,"
                " utiliza_leitor_ph, posicao_inicio_medicao_ph, tamanho_medicao_ph, "
                "numero_decimais_medicao_ph,"
                " controle_fluxo_leitor_ph, usa_spool_impressao_etiqueta, porta_impressora_1, "
                "variacao_verificacao_peso)"
                " VALUES (9101, 'ESTACAO-T1', %1, 'terminal', 'com3', 'ímpar', 'hardware', NULL, 9600, 8, "
                "'ST', 150,"
                " 1, NULL, 'com2', 'S', '\r\n', 19200, 'IMPAR', 'com4', 'S', 1, 1, 4, 2, 'xon', 1, 'LPT1', "
                "2)")
                .arg(e));
        // A terminal with nothing but its keys, to show what the loader returns when there is
        // neither an item nor a model.
        tdb.exec(QStringLiteral(
                     "INSERT INTO zunda_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa)"
                     " VALUES (9102, 'ESTACAO-SEM-ITENS', %1)")
                     .arg(e));
        // The default item sets its own port and a start position of 4 against the model's 3, but
        // leaves parity NULL and names no sequence size, so those must come from the terminal and
        // the model.
        tdb.exec(QStringLiteral(
            "INSERT INTO zunda_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
            "id_balanca,"
            " padrao, porta, paridade, tamanho_buffer, protocolo_captura_peso, comunicacao, "
            "detectar_porta_serial,"
            " posicao_inicio_seq_pesagem) VALUES (9201, 9101, 9001, 1, 'com7', NULL, NULL, 2, 'S', 1, 4)"));
        // The network item names no model and no serial port, which forces the fallbacks checked
        // in givenItem().
        tdb.exec(QStringLiteral("INSERT INTO zunda_pcp.parametro_balanca_item (id_parametro_balanca_item, "
                                "id_parametro_balanca, padrao,"
                                " comunicacao, ip, ip_porta, paridade, tamanho_buffer) VALUES (9202, 9101, "
                                "0, 'I', '127.0.0.1', 40001,"
                                " 'Par', 12)"));
        itemPadrao = 9201;
        itemRede = 9202;
    }

    void defaultItem()
    {
        // No item is passed, so of the terminal's two items the one with padrao = 1 must be
        // chosen: 9201, not 9202.
        const TParametrizacaoPeriferico p =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("ESTACAO-T1"));
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toInt(), itemPadrao);
        QCOMPARE(p.id_parametro_balanca.toInt(), 9101);
        QCOMPARE(p.Balanca, QStringLiteral("MODELO PRIX")); // model over terminal, upper case
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("P"));
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM7")); // item over terminal
        QCOMPARE(p.Paridade, ppImpar);                        // NULL on the item: the terminal's "ímpar"
        QCOMPARE(p.ControleFluxo, cfHardware);
        QCOMPARE(p.BitsParada, 0.0); // NULL: two stop bits when applied
        // The column holds 'ST'; only its first character is kept.
        QCOMPARE(p.CaracterEstab, QStringLiteral("S"));
        QCOMPARE(p.TempoEspera, 150);
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 0); // NULL column reads 0
        QCOMPARE(p.TamanhoBuffer, 0);
        // One column, protocolo_captura_peso, feeds both this field and the next.
        QCOMPARE(p.protocoloCapturaPeso, qint16(2));
        QCOMPARE(p.protocoloBalancaPrix, qint16(2));
        QCOMPARE(p.FormaEnvioPeso, 1);                // from the model
        QCOMPARE(p.PosicaoInicioIndicadorPesagem, 4); // item over model
        // The item leaves the size out, so the model's 5 is used, although the start position
        // above came from the item. The fallback works field by field, not row by row.
        QCOMPARE(p.TamanhoIndicadorPesagem, 5);
        QCOMPARE(p.detectar_porta_serial, qint16(1));
        QCOMPARE(p.balancaComunicacao, QStringLiteral("S"));
        QCOMPARE(p.PortaComunicacaoLeitor, QStringLiteral("COM2"));
        // The terminator must come through as its two control characters; trimming it as white
        // space would leave the reader with no packet end.
        QCOMPARE(p.StringFimLeitor, QStringLiteral("\r\n"));
        QCOMPARE(p.BitsSegundosLeitor, 19200);
        QCOMPARE(p.ParidadeLeitor, ppEspaco); // IMPAR without the accent
        QCOMPARE(p.PortaComunicacaoLeitorPH, QStringLiteral("COM4"));
        QCOMPARE(p.TerminalPossuiLeitorPH, 1);
        QCOMPARE(p.TamanhoMedicaoPH, 4);
        QCOMPARE(p.NumeroDecimaisMedicaoPH, 2);
        QCOMPARE(p.ControleFluxoLeitorPH, cfNenhum); // unknown text keeps the default
        QVERIFY(p.UsaSpoolImpressaoEtiqueta);
        QCOMPARE(p.portaImpressora1, QStringLiteral("LPT1"));
        QCOMPARE(p.VariacaoVerificacaoPeso, 2.0);
    }

    void givenItem()
    {
        // An explicit id takes precedence over the padrao flag, which is 0 on this item.
        const TParametrizacaoPeriferico p =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("ESTACAO-T1"), itemRede);
        QVERIFY(p.Parametrizado);
        QCOMPARE(p.id_parametro_balanca_item.toInt(), itemRede);
        QCOMPARE(p.balancaComunicacao, QStringLiteral("I"));
        QCOMPARE(p.balancaIP, QStringLiteral("127.0.0.1"));
        // 40001 does not fit a signed 16-bit number, where it would appear as -25535. The cast
        // makes the comparison hold for either signedness.
        QCOMPARE(quint16(p.balancaIpPorta), quint16(40001));
        QCOMPARE(p.Paridade, ppPar);
        QCOMPARE(p.TamanhoBuffer, 12);
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM3")); // NULL on the item: the terminal's
        QCOMPARE(p.TipoRotinaBalanca, QStringLiteral("G"));   // no model
        QCOMPARE(p.Balanca, QStringLiteral("TERMINAL"));
    }

    void terminalWithoutItemsAndUnknownTerminal()
    {
        const TParametrizacaoPeriferico s =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("ESTACAO-SEM-ITENS"));
        // Having no items does not make a terminal unconfigured: the record is still marked as
        // loaded, with routine G and item id 0.
        QVERIFY(s.Parametrizado);
        QCOMPARE(s.TipoRotinaBalanca, QStringLiteral("G"));
        QCOMPARE(s.id_parametro_balanca.toInt(), 9102);
        QCOMPARE(s.id_parametro_balanca_item.toDouble(), 0.0);

        const TParametrizacaoPeriferico n =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("OUTRA"));
        QVERIFY(!n.Parametrizado);
        QCOMPARE(n.UtilizaEstabilizacaoBalanca, 1); // defaults kept
        // The terminal exists but the item does not, and the loader must not fall back to the
        // default item.
        const TParametrizacaoPeriferico i =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("ESTACAO-T1"), 424242);
        QVERIFY(!i.Parametrizado);
    }

    void statementShape()
    {
        // With item 0 the condition compares the parameter with itself, which holds for any
        // non-null value, so the item is not restricted while the statement still contains the
        // parameter. With a real id the last line compares it with the item's key.
        const QStringList item0 = SqlParametrizacaoPeriferico(0);
        QCOMPARE(item0.first(), QStringLiteral("SELECT /*ROTINASBALANCA*/"));
        QVERIFY(item0.join(u'\n').contains(QStringLiteral(":ITEM_BALANCA = :ITEM_BALANCA")));
        QVERIFY(SqlParametrizacaoPeriferico(5).last().contains(
            QStringLiteral("PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA")));
    }

    void detectedPortIsStored()
    {
        // Follows a port change from end to end: the stored COM3 is silent, the channel finds the
        // scale on COM7, and only the explicit call to GravarPortaSerialBalanca() changes the
        // database.
        QTemporaryDir pasta;
        ParPty silencio(pasta.path() + "/s1A", pasta.path() + "/s1B");
        ParPty balanca(pasta.path() + "/balA", pasta.path() + "/balB");
        QVERIFY(silencio.iniciar() && balanca.iniciar());
        // Points all twenty names at paths that do not exist, so the search cannot open real ports
        // of the machine. The two used here are redefined afterwards; in the opposite order the
        // loop would overwrite them.
        for (int i = 1; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i),
                                pasta.path() + QStringLiteral("/ausente%1").arg(i));
        MapaPortas::definir(QStringLiteral("COM3"), silencio.a());
        MapaPortas::definir(QStringLiteral("COM7"), balanca.a());
        // The simulated scale writes to one end of the pair while the channel opens the other end
        // as COM7.
        Dispositivo escala(balanca.b());
        escala.repetir("[0245.300]\r\n", 20);
        QStringList avisos;
        Advertencia::definir([&](const QString&, const QString& t) { avisos << t; });

        // Changed before the load, because p must carry COM3 for the search to have a reason to
        // start.
        tdb.exec(QStringLiteral("UPDATE zunda_pcp.parametro_balanca_item SET porta = 'COM3' WHERE "
                                "id_parametro_balanca_item = 9201"));
        const TParametrizacaoPeriferico p =
            CarregarParametrizacaoPeriferico(empresa, QStringLiteral("ESTACAO-T1"));
        QCOMPARE(p.PortaComunicacao, QStringLiteral("COM3"));
        // COM3 opens but stays silent; the channel finds the scale on COM7 and only says so: the owner of
        // the scale stores it.
        CanalBalancaSerial canal(p);
        // Both spies have to exist before abrir(), or signals emitted during the call would be
        // missed.
        QSignalSpy detectada(&canal, &CanalBalancaSerial::portaDetectada);
        QSignalSpy aberto(&canal, &CanalBalanca::aberto);
        canal.abrir();
        // The search goes on after abrir() returns, so the event loop must run until the channel
        // reports that it is open.
        QTRY_COMPARE_WITH_TIMEOUT(aberto.size(), 1, 10000);
        QCOMPARE(detectada.size(), 1);
        const QString achada = detectada.at(0).at(0).toString();
        QCOMPARE(achada, QStringLiteral("COM7"));
        QCOMPARE(valor(QStringLiteral("SELECT porta FROM zunda_pcp.parametro_balanca_item WHERE "
                                      "id_parametro_balanca_item = 9201")),
                 QStringLiteral("COM3"));
        // p tells which item to update. It is const and still says COM3, so the port found is
        // passed separately.
        GravarPortaSerialBalanca(p, achada);
        // Storing the port must not disturb the channel, which stays open on the port it found.
        QVERIFY(canal.ativo());
        QCOMPARE(canal.porta()->nome(), QStringLiteral("COM7"));
        // The search came across ports that are absent or silent, and none of that may reach the
        // operator as a warning.
        QVERIFY(avisos.isEmpty());
        QCOMPARE(
            valor(QStringLiteral(
                "SELECT porta FROM zunda_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 9201")),
            QStringLiteral("COM7"));
        canal.fechar();
        // The handler refers to the local avisos, so it is replaced before that list goes out of
        // scope.
        Advertencia::definir({});
        // These definitions outlast the slot, while their paths lie in a temporary directory that
        // is removed with pasta, so each name is set again with an empty target.
        for (int i = 1; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i), QString());
    }
};

QTEST_GUILESS_MAIN(TstParametrosPeriferico)
#include "tst_parametrosperiferico.moc"
