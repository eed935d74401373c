#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "ModalHelper.h"
#include "TestDatabase.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/SpeedButton.h"

namespace {

struct Connection
{
    PGconn* conn = nullptr;
    ~Connection() { PQfinish(conn); }
};

} // namespace

class TestVerificaSenha : public QObject
{
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void cancelNeverConnects();
};

void TestVerificaSenha::login_data()
{
    QTest::addColumn<QString>("user");     // as typed (empty: keep the connected user)
    QTest::addColumn<QString>("password"); // "RIGHT" stands for the operator's real password
    QTest::addColumn<QString>("how");      // ok button, Enter in Senha, Escape in Senha
    QTest::addColumn<bool>("connects");

    QTest::newRow("right password, OK") << ""
                                        << "RIGHT"
                                        << "ok" << true;
    QTest::newRow("right password, Enter") << ""
                                           << "RIGHT"
                                           << "enter" << true;
    QTest::newRow("Escape tries the login") << ""
                                            << "RIGHT"
                                            << "escape" << true;
    QTest::newRow("typed in lower case") << "operador"
                                         << "RIGHT"
                                         << "ok" << true;
    QTest::newRow("wrong password") << ""
                                    << "wrong-password"
                                    << "ok" << false;
    QTest::newRow("Escape with wrong password") << ""
                                                << "nope"
                                                << "escape" << false;
    QTest::newRow("unknown user") << "NINGUEM"
                                  << "RIGHT"
                                  << "ok" << false;
    QTest::newRow("password in other case") << ""
                                            << "CASE"
                                            << "ok" << false;
}

void TestVerificaSenha::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, how);
    QFETCH(bool, connects);

    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    const QString op = TestDatabase::credential("ZUNDA_OPERATOR");
    const QString pw = TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD");
    QVERIFY(!op.isEmpty() && !pw.isEmpty());
    Connection main;
    main.conn = PQconnectdb(db.conninfoAs(op, pw).toUtf8().constData());
    QCOMPARE(PQstatus(main.conn), CONNECTION_OK);

    if (password == "RIGHT")
        password = pw;
    else if (password == "CASE") {
        password = pw.toLower() == pw ? pw.toUpper() : pw.toLower();
        if (password == pw)
            QSKIP("generated password has no letters");
    }

    TF_VerificaSenha dlg(main.conn);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(dlg.Usuario->text(), op.toUpper()); // the connected operator
    QTRY_VERIFY(dlg.Senha->hasFocus());
    QCOMPARE(dlg.windowTitle(), QString("Login"));
    if (!user.isEmpty()) {
        dlg.Usuario->setFocus();
        dlg.Usuario->selectAll();
        QTest::keyClicks(dlg.Usuario, user);
        QCOMPARE(dlg.Usuario->text(), user.toUpper());
        QTest::keyClick(dlg.Usuario, Qt::Key_Return); // Enter moves to the password
        QTRY_VERIFY(dlg.Senha->hasFocus());
    }
    dlg.Senha->setText(password);

    QString message;
    if (!connects)
        onNextModal(
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                message = box->text();
                box->accept();
            },
            5000, &dlg);

    if (how == "ok")
        dlg.SpeedButton2->click();
    else
        QTest::keyClick(dlg.Senha, how == "enter" ? Qt::Key_Return : Qt::Key_Escape);

    QCOMPARE(dlg.Conectou, connects);
    if (connects) {
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.Senha->text().isEmpty());
    } else {
        QTRY_COMPARE(message, QString("Senha e usuário não combinam !"));
        QVERIFY(dlg.isVisible());
        QTRY_COMPARE(dlg.focusWidget(), dlg.Senha);
    }
}

void TestVerificaSenha::cancelNeverConnects()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    Connection main;
    main.conn = PQconnectdb(db.conninfoAs(TestDatabase::credential("ZUNDA_OPERATOR"),
                                          TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD"))
                                .toUtf8()
                                .constData());
    QCOMPARE(PQstatus(main.conn), CONNECTION_OK);
    TF_VerificaSenha dlg(main.conn);
    dlg.show();
    dlg.Senha->setText(TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD"));
    dlg.SpeedButton1->click();
    QVERIFY(!dlg.Conectou);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestVerificaSenha)
#include "tst_verificasenha.moc"
