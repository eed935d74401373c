// The workstation's scale and antenna chosen from its parameters and remembered in its INI file.
#include "TestDatabase.h"
#include "ValorNaConexao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ph/pesagem/BalancaTerminal.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zunda::db;

// Two sides of the same INI file are checked. escolha follows the choice from file and parameter
// queries to the value stored, while arquivoDaEstacao compares the file byte for byte around one
// write. The tests keep their files in temporary folders, so the INI file of the machine they run
// on is not touched.
class TstBalancaTerminal : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    QString estacao;
    QString serial, tcp; // scale item ids of the workstation (company 1)

    static QString valor(const QString& sql) { return valorNaConexao(sql); }

    // "{S}" and "{T}" stand for the serial and the network scale item of the workstation.
    QString ids(QString s) const
    {
        // Works on its own copy of the text. A text without a placeholder, such as "999999", comes
        // back unchanged.
        return s.replace(QLatin1String("{S}"), serial).replace(QLatin1String("{T}"), tcp);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        const QString base =
            QStringLiteral("SELECT i.id_parametro_balanca_item FROM zunda_pcp.parametro_balanca_item i"
                           " JOIN zunda_pcp.parametro_balanca p USING (id_parametro_balanca)"
                           " WHERE p.estacao = '%1' AND p.codigo_empresa = 1 AND i.comunicacao = '%2'");
        serial = valor(base.arg(estacao, QStringLiteral("S")));
        tcp = valor(base.arg(estacao, QStringLiteral("I")));
        // Both items are required: with an empty id the expected text "{S}|1" would shrink to "|1"
        // and no longer tell which scale was chosen.
        QVERIFY(!serial.isEmpty() && !tcp.isEmpty());
    }

    // File before (section lines), then what the screen uses and what the file holds afterwards.
    void escolha_data()
    {
        // "modelo" is read from the record the scale query stands on, so it can differ from the id
        // in "balanca". "depois" joins the two stored keys, scale first: "{T}|1".
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("balanca");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("antena");
        QTest::addColumn<QString>("depois");
        // Nothing is remembered for this screen: the serial scale and antenna 1 are taken, and
        // both are written to the file.
        QTest::newRow("sem arquivo") << ""
                                     << "{S}"
                                     << "INDICADOR SERIAL STX/ETX"
                                     << "1"
                                     << "{S}|1";
        // The keys are independent: the missing scale is filled in and antenna 2 is kept.
        QTest::newRow("sem BALANCA") << "ANTENARFID=2"
                                     << "{S}"
                                     << "INDICADOR SERIAL STX/ETX"
                                     << "2"
                                     << "{S}|2";
        // The remembered scale is not the default one, so this row fails if the file is ignored.
        QTest::newRow("escolha lembrada") << "BALANCA={T}\nANTENARFID=1"
                                          << "{T}"
                                          << "INDICADOR ETHERNET"
                                          << "1"
                                          << "{T}|1";
        // An id that matches no scale stays as the chosen text and in the file, while the query
        // stands on the serial scale.
        QTest::newRow("balança que não existe mais") << "BALANCA=999999\nANTENARFID=1"
                                                     << "999999"
                                                     << "INDICADOR SERIAL STX/ETX"
                                                     << "1"
                                                     << "999999|1";
        // Text that is no number must not raise an error on its way to the search. It is kept like
        // the unknown id above.
        QTest::newRow("texto que não é id") << "BALANCA=COM1\nANTENARFID=x"
                                            << "COM1"
                                            << "INDICADOR SERIAL STX/ETX"
                                            << "x"
                                            << "COM1|x";
    }

    void escolha()
    {
        QFETCH(QString, antes);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString caminho = pasta.filePath(QStringLiteral("ZUNDA_BALANCA_ANTENA.INI"));
        // Another screen's section is kept as it is.
        QFile f(caminho);
        // The file is written for each row, "sem arquivo" included; that row simply has no section
        // for this screen.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[F_Outra]\r\nBALANCA=7\r\n").toUtf8());
        if (!antes.isEmpty())
            f.write(QStringLiteral("[F_DigitacaoPHDetalhe]\r\n%1\r\n").arg(ids(antes)).toUtf8());
        // Closing flushes the text to disk before the class under test reads it.
        f.close();

        Query balancas(QStringLiteral("Data_Base")), antenas(QStringLiteral("Data_Base"));
        balancas.SQL().Add(SqlPesagem::parametroBalanca());
        balancas.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
        balancas.ParamByName(QStringLiteral("ESTACAO")).SetAsString(estacao);
        balancas.Open();
        antenas.SQL().Add(SqlPesagem::antena());
        antenas.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(estacao);
        antenas.Open();

        ArquivoBalancaAntena arquivo(QStringLiteral("F_DigitacaoPHDetalhe"), pasta.path());
        QCOMPARE(arquivo.caminho(), caminho);
        QString escolhida, antenaEscolhida;
        QVERIFY(escolherBalancaTerminal(balancas, antenas, arquivo, escolhida, antenaEscolhida));
        QFETCH(QString, balanca);
        QFETCH(QString, antena);
        QFETCH(QString, depois);
        QCOMPARE(escolhida, ids(balanca));
        QTEST(balancas.FieldByName(QStringLiteral("NOME_MODELO_BALANCA")).AsString(), "modelo");
        QCOMPARE(antenaEscolhida, antena);
        // Only the antennas 1 and 2 are looked up as records; for "x" there is no record to
        // compare.
        if (antena == QLatin1String("1") || antena == QLatin1String("2"))
            QCOMPARE(antenas.FieldByName(QStringLiteral("ID_ANTENA_RFID")).AsString(), antena);

        // Read with QSettings and not with the class under test, so that a fault shared by its
        // reading and writing cannot hide.
        QSettings ini(caminho, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("F_DigitacaoPHDetalhe/BALANCA")).toString() + u'|' +
                     ini.value(QStringLiteral("F_DigitacaoPHDetalhe/ANTENARFID")).toString(),
                 ids(depois));
        QCOMPARE(ini.value(QStringLiteral("F_Outra/BALANCA")).toString(), QStringLiteral("7"));
    }

    // A workstation without scales: the screen tells the operator and cannot open the weighing.
    // The file as the workstation's other programs keep it: their keys, comments, spelling and line ends
    // stay; the screen's section and keys are found in any letter case.
    void arquivoDaEstacao_data()
    {
        // The file contents are raw bytes because encoding and line ends are part of what is
        // compared.
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QString>("lido");
        QTest::addColumn<QByteArray>("depois");
        // The bytes e7 and e3 are not valid UTF-8 here and must come back as they were. The
        // literal is cut after \xe7 because a hex escape swallows the hex digits behind it, and
        // the "a" is one.
        QTest::newRow("outros programas")
            << QByteArray("; balan\xe7"
                          "a da esta\xe7\xe3"
                          "o\r\n[Leitor]\r\nPorta Serial=COM2\r\n\r\n"
                          "[F_DigitacaoPHDetalhe]\r\nANTENARFID=3\r\nBALANCA=5\r\n")
            << "5"
            << QByteArray("; balan\xe7"
                          "a da esta\xe7\xe3"
                          "o\r\n[Leitor]\r\nPorta Serial=COM2\r\n\r\n"
                          "[F_DigitacaoPHDetalhe]\r\nANTENARFID=3\r\nBALANCA=9\r\n");
        // The spaces around "=" are not part of the value read, and the rewritten line drops them:
        // "Balanca = 7" becomes "Balanca=9". The key's spelling, the bare line feeds and the
        // comment stay.
        QTest::newRow("outra caixa")
            << QByteArray("[f_digitacaophdetalhe]\nBalanca = 7\n# fim\n[Outra]\nx=1\n") << "7"
            << QByteArray("[f_digitacaophdetalhe]\nBalanca=9\n# fim\n[Outra]\nx=1\n");
        // The new key goes right after the section's last key, before the blank line. At the end
        // of the file it would belong to [Outra].
        QTest::newRow("sem a chave")
            << QByteArray("[F_DigitacaoPHDetalhe]\r\nANTENARFID=3\r\n\r\n[Outra]\r\n") << ""
            << QByteArray("[F_DigitacaoPHDetalhe]\r\nANTENARFID=3\r\nBALANCA=9\r\n\r\n"
                          "[Outra]\r\n");
        // A blank line separates the added section from what was there; in the next row, with no
        // file, the section starts at the first byte.
        QTest::newRow("sem a seção") << QByteArray("[Leitor]\r\nPorta Serial=COM2\r\n") << ""
                                     << QByteArray("[Leitor]\r\nPorta Serial=COM2\r\n\r\n"
                                                   "[F_DigitacaoPHDetalhe]\r\nBALANCA=9\r\n");
        QTest::newRow("sem arquivo") << QByteArray() << ""
                                     << QByteArray("[F_DigitacaoPHDetalhe]\r\nBALANCA=9\r\n");
    }

    void arquivoDaEstacao()
    {
        QFETCH(QByteArray, antes);
        QTemporaryDir pasta;
        // Built before the file exists, so the value expected below has to be read at the call and
        // not on construction.
        ArquivoBalancaAntena arquivo(QStringLiteral("F_DigitacaoPHDetalhe"), pasta.path());
        if (!antes.isEmpty()) {
            // This file object ends with the block, which closes and flushes it before the
            // reading.
            QFile f(arquivo.caminho());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(antes);
        }
        QTEST(arquivo.balanca(), "lido");
        arquivo.setBalanca(QStringLiteral("9"));
        QCOMPARE(arquivo.balanca(), QStringLiteral("9"));
        QFile f(arquivo.caminho());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTEST(f.readAll(), "depois");
    }

    // Both queries are open but find nothing for this station name. The choice then returns false
    // and leaves the scale empty.
    void semBalanca()
    {
        QTemporaryDir pasta;
        Query balancas(QStringLiteral("Data_Base")), antenas(QStringLiteral("Data_Base"));
        balancas.SQL().Add(SqlPesagem::parametroBalanca());
        balancas.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
        balancas.ParamByName(QStringLiteral("ESTACAO")).SetAsString(QStringLiteral("OUTRA-ESTACAO"));
        balancas.Open();
        antenas.SQL().Add(SqlPesagem::antena());
        antenas.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(QStringLiteral("OUTRA-ESTACAO"));
        antenas.Open();
        ArquivoBalancaAntena arquivo(QStringLiteral("F_DigitacaoPHDetalhe"), pasta.path());
        QString balanca, antena;
        QVERIFY(!escolherBalancaTerminal(balancas, antenas, arquivo, balanca, antena));
        QVERIFY(balanca.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstBalancaTerminal)
#include "tst_balancaterminal.moc"
