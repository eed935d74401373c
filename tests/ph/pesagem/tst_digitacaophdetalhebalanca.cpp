// The scale choice dialog on the workstation's scales: what it hands back and what it remembers.
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/SpeedButton.h"
#include "ph/pesagem/SqlPesagem.h"
#include "ph/pesagem/U_DigitacaoPHDetalheBalanca.h"

#include <QApplication>
#include <QGroupBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zunda::db;

// Opens the scale dialog once per data row, acts on it from a timer while it runs modally, and
// then checks two results: the id left in the caller's variable and the id stored in the INI file.
// The scales come from a query on the test database, opened once and shared by the rows. That
// query must return exactly two records, the serial scale first and the network scale second,
// because the rows pick by list position.
class TstDigitacaoPHDetalheBalanca : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    // Declared after the database so that it is destroyed before it.
    std::unique_ptr<Query> balancas;
    QString serial, tcp;

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        balancas = std::make_unique<Query>(QStringLiteral("Data_Base"));
        balancas->SQL().Add(SqlPesagem::parametroBalanca());
        balancas->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
        balancas->ParamByName(QStringLiteral("ESTACAO"))
            .SetAsString(TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION")));
        balancas->Open();
        QCOMPARE(balancas->RecordCount(), 2);
        serial = balancas->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsString();
        balancas->Next();
        tcp = balancas->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsString();
    }

    // balanca before ("S"/"T" for the serial/network scale or another id), the list item picked (-1: the
    // list is not opened, -2: opened and closed without a pick), balanca after and in the file.
    void escolha_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QString>("modeloMostrado");
        QTest::addColumn<QString>("depois");
        QTest::newRow("fechar sem abrir a lista") << "S" << -1 << "INDICADOR SERIAL STX/ETX"
                                                  << "S";
        QTest::newRow("outra balança") << "S" << 1 << "INDICADOR SERIAL STX/ETX"
                                       << "T";
        QTest::newRow("a mesma balança") << "T" << 1 << "INDICADOR ETHERNET"
                                         << "T";
        QTest::newRow("lista aberta e fechada") << "T" << -2 << "INDICADOR ETHERNET"
                                                << "T";
        // An unknown id shows the first scale's model, yet closing without a pick must keep 999999
        // both in the variable and in the file.
        QTest::newRow("balança que não existe mais") << "999999" << -1 << "INDICADOR SERIAL STX/ETX"
                                                     << "999999";
    }

    void escolha()
    {
        QFETCH(QString, antes);
        QFETCH(int, escolha);
        // Turns the row's letters into the ids read from the database; other text, such as 999999,
        // passes through unchanged.
        auto ids = [this](const QString& s) {
            return s == QLatin1String("S") ? serial : s == QLatin1String("T") ? tcp : s;
        };
        // A new folder for each row, so a value saved by an earlier row cannot satisfy the check
        // on the file.
        QTemporaryDir pasta;
        QString balanca = ids(antes);
        // The query is shared and initTestCase left it on the second record.
        balancas->First();
        TF_DigitacaoPHDetalheBalanca dlg(*balancas, balanca, QStringLiteral("F_DigitacaoPHDetalhe"),
                                         pasta.path());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Configuração Balança"));
        QCOMPARE(dlg.GroupBox5->title(), QStringLiteral("Balança"));
        // Queued before exec(), which blocks, so the steps run inside the dialog's own event loop.
        // The final click on B_Sair ends that loop and lets the checks below run.
        QTimer::singleShot(0, &dlg, [&] {
            // Checked before any pick, so it shows what the dialog preselected from the id it was
            // given.
            QTEST(dlg.cmbBalancas->currentText(), "modeloMostrado");
            if (escolha == -2) {
                dlg.cmbBalancas->showPopup();
                dlg.cmbBalancas->hidePopup();
            } else if (escolha >= 0) {
                // setCurrentIndex does not emit activated, which Qt reserves for a choice by the
                // user, so the signal is emitted by hand. Index 1 is the network scale: starting
                // from "S", the row ends with "T".
                dlg.cmbBalancas->setCurrentIndex(escolha);
                emit dlg.cmbBalancas->activated(escolha);
            }
            dlg.B_Sair->click();
        });
        dlg.exec();
        QFETCH(QString, depois);
        QCOMPARE(balanca, ids(depois));
        QSettings ini(pasta.filePath(QStringLiteral("ZUNDA_BALANCA_ANTENA.INI")), QSettings::IniFormat);
        // The form name passed to the constructor is the INI group. The id is expected there even
        // when the list was never opened.
        QCOMPARE(ini.value(QStringLiteral("F_DigitacaoPHDetalhe/BALANCA")).toString(), ids(depois));
    }
};

// Widgets need a full QApplication, which the guiless variant does not create.
QTEST_MAIN(TstDigitacaoPHDetalheBalanca)
#include "tst_digitacaophdetalhebalanca.moc"
