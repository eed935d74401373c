/*
 * Lets the user pick one of the workstation's scales and hands its id back to the caller. The
 * dialog works on the caller's own query and string: FormShow moves the query to the scale held in
 * the string and rebuilds the list, a choice moves the query again, and cmbBalancasCloseUp copies
 * the id of the query's current row into the string. On closing, done has FormClose write that
 * string to the workstation file before the base class ends the dialog.
 */
#include "ph/pesagem/U_DigitacaoPHDetalheBalanca.h"

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "ph/pesagem/BalancaTerminal.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <functional>

namespace {

// The list's drop-down closing is the moment of choice, also when nothing new was picked.
class ComboBalancas : public zunda::DBLookupComboBox
{
public:
    using zunda::DBLookupComboBox::DBLookupComboBox;
    std::function<void()> aoFechar;

    void showPopup() override
    {
        m_aberta = true;
        zunda::DBLookupComboBox::showPopup();
    }
    // Also called when the window goes away with the list closed: only a list that was open closes up.
    void hidePopup() override
    {
        zunda::DBLookupComboBox::hidePopup();
        // The flag is cleared before the callback, so a hidePopup that the callback sets off finds
        // the list closed and does not report a second time.
        if (m_aberta && aoFechar) {
            m_aberta = false;
            aoFechar();
        }
        m_aberta = false;
    }

private:
    bool m_aberta = false;
};

QFont arialNegrito(int px)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

} // namespace

TF_DigitacaoPHDetalheBalanca::TF_DigitacaoPHDetalheBalanca(zunda::db::Query& parametroBalanca,
                                                           QString& balanca, const QString& secao,
                                                           const QString& pasta, QWidget* parent)
    : TF_Single_Form5(parent), m_parametroBalanca(parametroBalanca), m_balanca(balanca), m_secao(secao),
      m_pasta(pasta)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalheBalanca"));
    GroupBox5 = new QGroupBox(clientArea());
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    GroupBox5->setFont(arialNegrito(13));
    auto* combo = new ComboBalancas(QStringLiteral("cmbBalancas"), GroupBox5);
    cmbBalancas = combo;
    cmbBalancas->setFont(arialNegrito(19));
    cmbBalancas->setMinimumWidth(360);
    auto* g = new QVBoxLayout(GroupBox5);
    g->addWidget(cmbBalancas);
    auto* raiz = new QVBoxLayout(clientArea());
    raiz->addWidget(GroupBox5);
    raiz->addStretch();

    cmbBalancas->setListSource(&m_parametroBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"),
                               QStringLiteral("NOME_MODELO_BALANCA"));
    // A row chosen in the list becomes the current scale row, as a lookup list moves its query.
    connect(cmbBalancas, &QComboBox::activated, this, zunda::guarded(this, [this](int i) {
                localizarId(m_parametroBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"),
                            cmbBalancas->itemData(i).toString());
                cmbBalancasCloseUp();
            }));
    // Leaving the open list by Esc emits no activated, so this callback stores the current row in
    // that case too. After a choice both paths may run; the one from activated moves the query
    // before it stores the id.
    combo->aoFechar = [this] { zunda::runGuarded(this, [this] { cmbBalancasCloseUp(); }); };
    TF_DigitacaoPHDetalheBalanca::retranslateUi();
    resize(460, 160);
}

void TF_DigitacaoPHDetalheBalanca::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Configuração Balança"));
    GroupBox5->setTitle(tr("Balança"));
}

void TF_DigitacaoPHDetalheBalanca::FormShow()
{
    TF_Single_Form5::FormShow();
    localizarId(m_parametroBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), m_balanca);
    cmbBalancas->reloadList();
    // Setting the index from code emits no activated, so opening the dialog stores nothing. An id
    // absent from the list gives findData -1, which leaves the box with no selection.
    if (m_parametroBalanca.Active() && !m_parametroBalanca.IsEmpty())
        cmbBalancas->setCurrentIndex(
            cmbBalancas->findData(m_parametroBalanca.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))
                                      .Value()
                                      .toQVariant()));
}

void TF_DigitacaoPHDetalheBalanca::cmbBalancasCloseUp()
{
    // With the query closed or empty there is no row to read, so the caller's string keeps the id
    // it had and FormClose writes that one back.
    if (!m_parametroBalanca.Active() || m_parametroBalanca.IsEmpty())
        return;
    const zunda::db::Field& f = m_parametroBalanca.FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"));
    m_balanca = f.IsNull() ? QString() : QString::number(f.AsInteger());
}

void TF_DigitacaoPHDetalheBalanca::FormClose()
{
    ArquivoBalancaAntena(m_secao, m_pasta).setBalanca(m_balanca);
}

void TF_DigitacaoPHDetalheBalanca::done(int result)
{
    zunda::runGuarded(this, [this] { FormClose(); });
    TF_Single_Form5::done(result);
}
