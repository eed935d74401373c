#pragma once

#include <memory>
#include <optional>

#include "forms/C_PesquisaBase.h"

class QCheckBox;
class QPushButton;

namespace zunda::db {
class UpdateSQL;
}

// What the caller hands to TF_PesquisaGlobal5Report before Open. Back to these defaults on creation,
// after a confirmed choice, when the dialog closes without OK and after an error.
struct TParametrosPesquisa
{
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo; // column of the active flag (1 active); found as ATIVO when empty
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // the statement then gives SEL (0 or 1) as its first column
};

// The lookup of the report screens: searches as soon as it is shown, filters active and inactive rows
// and may let the operator tick several rows. Open returns the chosen values as text, or nothing.
// F_PesquisaGlobal5Report is the process-wide instance.
class TF_PesquisaGlobal5Report : public zunda::PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    QFrame* pnlSelecao;
    QPushButton* btnMarcarTodos;
    QPushButton* btnDesmarcarTodos;
    QPushButton* btnInverterTodos;
    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;

    std::optional<QStringList> Open();

    void DBGrid1DblClick() override;
    void chkAtivosClick();
    void chkInativosClick();

    // Text colour of a row that is not selected: red for an inactive row while the active panel is
    // shown, else black.
    QColor corDaLinha(int row) const;

protected:
    bool antesDaPesquisa() override;
    QStringList linhasExtras() override;
    void parametrosExtras() override;
    void montarColunas() override;
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;

private:
    void restaurarParametros();
    QString textoDoComando() const;

    std::unique_ptr<zunda::db::UpdateSQL> m_cache;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
