#pragma once

#include "forms/C_Form5.h"

class QGroupBox;

namespace zunda {
class DBLookupComboBox;
} // namespace zunda

namespace zunda::db {
class Query;
} // namespace zunda::db

// Scale choice of the pH collection screen: the workstation's scales (the screen's Q_Parametro_Balanca,
// default first) in a list; the chosen scale item id goes back to the screen's balanca and into the
// workstation file when the dialog closes, whatever happened in it.
class TF_DigitacaoPHDetalheBalanca : public TF_Single_Form5
{
    Q_OBJECT
public:
    // parametroBalanca and balanca are the screen's; secao is the screen's form name in the workstation
    // file, pasta its folder (empty: PastaTemporaria).
    TF_DigitacaoPHDetalheBalanca(zunda::db::Query& parametroBalanca, QString& balanca, const QString& secao,
                                 const QString& pasta = {}, QWidget* parent = nullptr);

    QGroupBox* GroupBox5;
    zunda::DBLookupComboBox* cmbBalancas;

    void FormShow() override;
    void cmbBalancasCloseUp();
    void FormClose();

protected:
    // Every way out (Sair, Esc, the window's close) ends here.
    void done(int result) override;
    void retranslateUi() override;

private:
    zunda::db::Query& m_parametroBalanca;
    QString& m_balanca;
    QString m_secao;
    QString m_pasta;
};
