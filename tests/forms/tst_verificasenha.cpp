/*
 * Logs in through the password dialog while an operator's session is already open, and checks when
 * the dialog reports a connection. Each row says which user and password are entered and which key
 * or button sends them. A rejected login must leave the dialog open behind a message box, so the
 * handler for that box is registered before the login is sent. The dialog is opened with show(),
 * which lets the test go on working with it.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "ModalHelper.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/SpeedButton.h"

using zunda::db::Database;

namespace {

// The test cluster lets this login in without a password (a trust rule, scripts/test).
const char* const kConfia = "CONFIA";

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
    // Escape in the password field sends the login like Enter does; giving up is left to the other
    // button.
    QTest::newRow("Escape tries the login") << ""
                                            << "RIGHT"
                                            << "escape" << true;
    // The name has to be the login behind ZUNDA_OPERATOR in upper case, because "RIGHT" is that
    // login's password.
    QTest::newRow("typed in lower case") << "operador"
                                         << "RIGHT"
                                         << "ok" << true;
    QTest::newRow("wrong password") << ""
                                    << "wrong-password"
                                    << "ok" << false;
    QTest::newRow("Escape with wrong password") << ""
                                                << "nope"
                                                << "escape" << false;
    // The password is a real one, so the user name alone must cause the refusal.
    QTest::newRow("unknown user") << "NINGUEM"
                                  << "RIGHT"
                                  << "ok" << false;
    QTest::newRow("password in other case") << ""
                                            << "CASE"
                                            << "ok" << false;
    // The server lets this login in without asking for a password: nothing typed is proven.
    QTest::newRow("trust rule, wrong password") << kConfia << "wrong-password"
                                                << "ok" << false;
    // A valid password proves nothing when it belongs to someone else, even though the server
    // would accept the connection.
    QTest::newRow("trust rule, the operator's password") << kConfia << "RIGHT"
                                                         << "enter" << false;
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
    // Empty credentials would make the "RIGHT" rows meaningless, so the test stops here.
    QVERIFY(!op.isEmpty() && !pw.isEmpty());
    // Roles belong to the whole cluster and not to one database, so this one may be left from an
    // earlier run. The block ignores just that error.
    if (user == QLatin1String(kConfia))
        db.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE \"CONFIA\" LOGIN IN ROLE zunda_user; "
                               "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    // The session the dialog belongs to, as the library holds it: the operator's own login.
    Database main(QStringLiteral("Data_Base"));
    main.Open(db.conninfoAs(op, pw));
    QVERIFY(main.Connected());

    if (password == "RIGHT")
        password = pw;
    else if (password == "CASE") {
        // Changes nothing but the case: "Ab1" becomes "ab1", and "ab1" becomes "AB1". A password
        // such as "123" comes out the same, and the row is skipped because it would be the right
        // one.
        password = pw.toLower() == pw ? pw.toUpper() : pw.toLower();
        if (password == pw)
            QSKIP("generated password has no letters");
    }

    TF_VerificaSenha dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The dialog takes the name from the open session, so main has to be connected before the
    // dialog is created.
    QCOMPARE(dlg.Usuario->text(), op.toUpper()); // the connected operator
    QTRY_VERIFY(dlg.Senha->hasFocus());
    QCOMPARE(dlg.windowTitle(), QString("Login"));
    if (!user.isEmpty()) {
        dlg.Usuario->setFocus();
        dlg.Usuario->selectAll();
        QTest::keyClicks(dlg.Usuario, user);
        // The field turns input into upper case, so "operador" reaches the login as "OPERADOR".
        QCOMPARE(dlg.Usuario->text(), user.toUpper());
        QTest::keyClick(dlg.Usuario, Qt::Key_Return); // Enter moves to the password
        QTRY_VERIFY(dlg.Senha->hasFocus());
    }
    dlg.Senha->setText(password);

    QString message;
    // Registered for refused logins only, and before the click, because the message box holds up
    // the code that opened it. The dialog is passed along as it is a window that is already
    // showing.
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

    // Read straight after the click or key, so the attempt has to be finished by the time that
    // call returns.
    QCOMPARE(dlg.Conectou, connects);
    if (connects) {
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The password must not stay in the field once it has served.
        QVERIFY(dlg.Senha->text().isEmpty());
    } else {
        QTRY_COMPARE(message, QString("Senha e usuário não combinam !"));
        QVERIFY(dlg.isVisible());
        // The user can type the password again at once; the focus may return a moment after the
        // box has closed.
        QTRY_COMPARE(dlg.focusWidget(), dlg.Senha);
    }
}

void TestVerificaSenha::cancelNeverConnects()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    Database main(QStringLiteral("Data_Base"));
    main.Open(db.conninfoAs(TestDatabase::credential("ZUNDA_OPERATOR"),
                            TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD")));
    TF_VerificaSenha dlg;
    dlg.show();
    // The right password is filled in, so a login attempt would succeed and set Conectou. Just the
    // cancel button keeps it false.
    dlg.Senha->setText(TestDatabase::credential("ZUNDA_OPERATOR_PASSWORD"));
    dlg.SpeedButton1->click();
    QVERIFY(!dlg.Conectou);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestVerificaSenha)
#include "tst_verificasenha.moc"
