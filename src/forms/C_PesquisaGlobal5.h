#pragma once

#include "forms/C_PesquisaBase.h"

// The single-choice lookup: wraps the caller's statement as "SELECT * FROM (...)" with the condition and
// order markers, hides a ROWID column, searches by word and chooses a single match at once.
// F_PesquisaGlobal5 is the process-wide instance; callers reuse it.
class TF_PesquisaGlobal5 : public zunda::PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of SQL modally. ResultField and DefaultField are 1-based column positions,
    // DefaultOperator the 1-based position in the operator list; OrderField (may be empty) orders the
    // rows at first. Returns the chosen row's value of column ResultField, or Null when cancelled.
    zunda::db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                            pgStyle Style, const QString& OrderField = {});

protected:
    void montarColunas() override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
