#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "forms/C_EntryGrid5.h"

class QAction;
class QMenu;
class QToolBar;

namespace zunda {
class KeyPreview;
class SpeedButton;
} // namespace zunda

// Base of detail screens: the modal form in which one record of a list's main query is created,
// changed, viewed or deleted, saved in one transaction (post, apply the cached updates, commit), with a
// read-only mode for operators who may not change records.
class TF_DetailGrid5 : public QDialog
{
    Q_OBJECT
public:
    using ShowHandler = std::function<void(QObject* sender)>;

    // One locked control of read-only mode (entry 0 keeps the form's show handler).
    struct TSavedObject
    {
        QObject* SavedObject = nullptr;
        QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
        bool Enabled = false;
        bool ReadOnly = false;
        ShowHandler OnShow;
    };

    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    // Saved states; entries in use: 0 to SavedObjectsCount - 1. Grows as needed (no fixed limit).
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    zunda::db::Query* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    std::function<void(bool deleting)> OnCommit;
    // The form's show handler; run on every show and again by "&Novo". Read-only mode removes it.
    ShowHandler OnShow;

    QToolBar* ToolBar1;
    QWidget* Template_Separator1;
    zunda::SpeedButton* B_Novo;
    zunda::SpeedButton* B_Grava;
    QWidget* Template_Separator2;
    zunda::SpeedButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* Sair1;
    QMenu* PopupMenu2;
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    QWidget* clientArea() const { return m_client; }

    bool NO_Insert() const { return m_flags.NO_Insert; }
    bool NO_Update() const { return m_flags.NO_Update; }
    bool NO_Delete() const { return m_flags.NO_Delete; }

    // Calls of a list screen. Each returns the modal result.
    int NovoRegistro(zunda::db::Query& MTable);
    int AlteraRegistro(zunda::db::Query& MTable);
    int ConsultaRegistro(zunda::db::Query& MTable);
    // Retorno: the answer (6 = Yes); asked first when Pergunta.
    void ExcluiRegistro(zunda::db::Query& MTable, bool Pergunta, int& Retorno);

    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void ExecutaOnExit();

    virtual void FormShow(QObject* sender);
    void FormActivate();
    // Returns false to keep the form open.
    virtual bool FormClose();
    virtual bool FormKeyPress(QKeyEvent* event);
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

    // The texts of the translation table read by the code.
    QString IDS_0() const { return tr("Deseja excluir registro?"); }
    QString IDS_1() const { return tr("Dados alterados. Deseja gravar o registro?"); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();

private:
    void readFlags();
    bool editing() const;
    int runModal();

    zunda::PermissionFlags m_flags;
    QWidget* m_client;
    zunda::KeyPreview* m_preview;
};
