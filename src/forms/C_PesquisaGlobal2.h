#pragma once

#include "forms/C_PesquisaBase.h"

// The older single-choice lookup: as TF_PesquisaGlobal5 without an order column, without hiding a ROWID
// column and without choosing a single match at once; "Contendo" heads its operator list.
// F_PesquisaGlobal2 is the process-wide instance.
class TF_PesquisaGlobal2 : public zunda::PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    zunda::db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                            pgStyle Style);

protected:
    bool confirmaLinhaUnica() const override { return false; }
    QList<zunda::pesquisa::Operador> operadores() const override;
    void retranslateUi() override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
