#pragma once

#include <memory>

#include <QDialog>

#include "db/Query.h"
#include "db/UpdateSQL.h"

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolBar;

namespace zunda {
class DataSource;
class SpeedButton;

// The operator's rights on the screens: true forbids.
struct PermissionFlags
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Reads the flags of the connected operator with one short-lived query on "Data_Base"; a NULL flag
// counts as 0. Failures go on to the caller.
PermissionFlags readPermissionFlags(QObject* parent = nullptr);
} // namespace zunda

// Base of list screens: the main query with cached updates and its update object, the tool bar of
// standard actions whose enabled state follows the permission flags and the main query.
class TF_EntryGrid5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    zunda::db::Query* MainTable;
    zunda::DataSource* DS_MainTable;
    zunda::db::UpdateSQL UPD_MainTable;

    QFrame* Template_Panel1;
    QToolBar* ToolBar1;
    QWidget* Template_Separator1;
    zunda::SpeedButton* B_Novo;
    zunda::SpeedButton* B_Altera;
    zunda::SpeedButton* B_Exclui;
    QFrame* Template_Separator2;
    zunda::SpeedButton* B_Localiza;
    zunda::SpeedButton* B_Pesquisa_Principal;
    zunda::SpeedButton* B_Filtro;
    zunda::SpeedButton* B_Print;
    QFrame* Template_Separator3;
    zunda::SpeedButton* B_Sair;

    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* Sair1;

    QWidget* clientArea() const { return m_client; }

    bool NO_Insert() const { return m_flags.NO_Insert; }
    bool NO_Update() const { return m_flags.NO_Update; }
    bool NO_Delete() const { return m_flags.NO_Delete; }

    virtual void FormShow();
    virtual void FormDestroy();
    virtual bool FormKeyPress(QKeyEvent* event);
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_SairClick();
    virtual void MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
    virtual void MainTableAfterPost() { Ativa_Desativa_Botoes(); }
    virtual void MainTableAfterDelete() { Ativa_Desativa_Botoes(); }
    void Ativa_Desativa_Botoes();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();

private:
    zunda::PermissionFlags m_flags;
    QWidget* m_client;
};
