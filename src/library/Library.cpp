#include "library/Library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMessageBox>

#include <exception>
#include <stdexcept>

#include "db/Database.h"
#include "db/Query.h"
#include "db/Variant.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/ExceptionGuard.h"
#include "forms/MessageBoxTexts.h"
#include "library/CaixaAdvertencia.h"
#include "library/DigitacaoPHFactory.h"
#include "library/LanguageDispatcher.h"
#include "db/ShortDateFormat.h"
#include "library/U_Datamodule_Library.h"
#include "library/U_Erro.h"
#include "library/U_ZUNDA.h"

TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;
QPointer<QDialog> F_DigitacaoPH;

namespace zunda::library {

namespace {

bool g_started = false;
// The failure of the last DBSync, until one succeeds: the pH list refuses to open on a connection that
// was left half synchronised, with the same error.
std::exception_ptr g_falhaDBSync;
// Modeless pH lists stay alive after their call; they are freed with the library, before its code goes.
QList<QPointer<QDialog>> g_modeless;

QString tr(const char* text)
{
    return QCoreApplication::translate("Library", text);
}

template <typename T> void release(T*& global)
{
    T* object = global;
    global = nullptr;
    delete object;
}

// Closes every dataset open on the connection: the library's queries live in its forms and its data
// module.
void closeDataSets(db::Database& database)
{
    QList<QObject*> roots;
    for (QWidget* w : QApplication::topLevelWidgets())
        roots.append(w);
    if (DataModule_Library)
        roots.append(DataModule_Library);
    for (QObject* root : roots) {
        for (db::Query* q : root->findChildren<db::Query*>()) {
            if (!q->Active())
                continue;
            db::Database* target =
                q->DatabaseName().isEmpty() ? nullptr : db::Database::FindDatabase(q->DatabaseName());
            if (target == &database)
                q->Close();
        }
    }
}

// The steps of DBSync; a failure leaves the connection where it got to and reaches the caller.
void sincronizar(PGconn* handle)
{
    startUp();
    // The device routines warn the operator through message boxes. Installed by the entry points, not at
    // start-up: that may run from the load-time constructor, before the device unit's globals exist.
    CaixaAdvertencia::instalar();
    setErrorPresenter([](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
    });
    if (!handle)
        throw std::invalid_argument(tr("DBSync recebeu um identificador de conexão nulo.").toStdString());
    db::Database& database = *DataModule_Library->Database1;
    closeDataSets(database);
    database.Close();
    database.Adopt(handle);
    const QString parametros = LeParametrosSessao();
    database.Detach();
    database.SetParamsText(parametros);
    database.Adopt(handle);
    // The server's trail of changes names the workstation the session reports.
    InformaEstacao(database);

    bool ok = false;
    int language = database.ParamValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        language = LanguageDispatcher::Portuguese;
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

} // namespace

bool started()
{
    return g_started;
}

void startUp()
{
    if (g_started)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("the pH library needs the host's QApplication before it starts");
    // The lookup dialogs have no parent: they are independent dialogs that every screen reuses.
    F_PesquisaGlobal = new TF_PesquisaGlobal();
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    F_Erro = new TF_Erro(nullptr);
    DataModule_Library = new TDataModule_Library(qApp);
    setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    g_started = true;
}

bool relogiosConferem(double servidor, double local)
{
    return !(servidor - 0.125 > local || servidor + 0.125 < local);
}

void DBSync(PGconn* handle)
{
    runGuarded(nullptr, [handle] {
        try {
            sincronizar(handle);
            g_falhaDBSync = nullptr;
        } catch (...) {
            g_falhaDBSync = std::current_exception();
            throw;
        }
    });
}

void Ex_F_DigitacaoPH(bool modal)
{
    runGuarded(nullptr, [modal] {
        startUp();
        CaixaAdvertencia::instalar();
        if (g_falhaDBSync)
            std::rethrow_exception(g_falhaDBSync);
        QDialog* form = criarDigitacaoPH(nullptr);
        if (!form)
            throw std::runtime_error(
                tr("A tela de Digitação de PH não faz parte desta versão da biblioteca.").toStdString());
        F_DigitacaoPH = form;
        if (!modal) {
            g_modeless.append(QPointer<QDialog>(form));
            form->show();
            return;
        }
        std::unique_ptr<QDialog> owner(form);
        const double servidor = DataHoraServidor();
        const double local = db::dateTimeToDouble(QDateTime::currentDateTime());
        if (!relogiosConferem(servidor, local)) {
            QMessageBox::warning(nullptr, tituloAdvertencia(),
                                 tr("Data/hora do servidor é muito diferente do computador local."),
                                 QMessageBox::Ok);
            return;
        }
        owner->exec();
    });
}

void LibExit()
{
    runGuarded(nullptr, [] {
        setErrorPresenter({});
        CaixaAdvertencia::remover();
        for (const QPointer<QDialog>& f : std::as_const(g_modeless))
            delete f.data();
        g_modeless.clear();
        release(F_PesquisaGlobal);
        release(F_PesquisaGlobal2);
        release(F_PesquisaGlobal5);
        release(F_PesquisaGlobal5Report);
        release(F_Erro);
        release(DataModule_Library);
        g_falhaDBSync = nullptr;
        g_started = false;
    });
}

GlobalsState globalsState()
{
    GlobalsState s;
    s.pesquisaGlobal = F_PesquisaGlobal != nullptr;
    s.pesquisaGlobal2 = F_PesquisaGlobal2 != nullptr;
    s.pesquisaGlobal5 = F_PesquisaGlobal5 != nullptr;
    s.pesquisaGlobal5Report = F_PesquisaGlobal5Report != nullptr;
    s.erro = F_Erro != nullptr;
    s.dataModule = DataModule_Library != nullptr;
    s.digitacaoPH = !F_DigitacaoPH.isNull();
    return s;
}

} // namespace zunda::library
