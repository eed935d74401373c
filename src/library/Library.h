#pragma once

#include <QPointer>

#include <cstdint>

#include <libpq-fe.h>

class QDialog;
class TDataModule_Library;
class TF_Erro;

// Process-wide objects of the library, from start-up to LibExit: the lookup dialogs F_PesquisaGlobal,
// F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report (declared with their forms), then these.
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;
// The last pH entry list opened (null once a modal one is freed).
extern QPointer<QDialog> F_DigitacaoPH;

namespace zunda::library {

// Start-up: the process-wide objects in their order and the short date format. Needs the host's
// QApplication; runs once until LibExit (further calls do nothing).
void startUp();
bool started();

// The three entry points. Each runs as one handler of the library: whatever escapes goes to the error
// form (or, before DBSync installed it, to a plain message box); the silent abort is swallowed.
void DBSync(PGconn* handle);
void Ex_F_DigitacaoPH(bool modal);
void LibExit();

// The clock check of the modal pH list: true when the server clock (days since 1899-12-30) is within
// 0.125 day (3 hours), both ends included, of the local clock.
bool relogiosConferem(double servidor, double local);

// Test support: the state of the process-wide objects, as plain flags (no entry point exposes it).
struct GlobalsState
{
    bool pesquisaGlobal = false;
    bool pesquisaGlobal2 = false;
    bool pesquisaGlobal5 = false;
    bool pesquisaGlobal5Report = false;
    bool erro = false;
    bool dataModule = false;
    bool digitacaoPH = false;
    bool anySet() const
    {
        return pesquisaGlobal || pesquisaGlobal2 || pesquisaGlobal5 || pesquisaGlobal5Report || erro ||
               dataModule;
    }
};
GlobalsState globalsState();

} // namespace zunda::library
