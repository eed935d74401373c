// A stand-in for the pH entry list, linked into a loadable library in place of the screens, so the entry
// points can be exercised through a loadable library without them.

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "library/DigitacaoPHFactory.h"

QDialog* zunda::criarDigitacaoPH(QWidget* parent)
{
    auto* form = new QDialog(parent);
    form->setObjectName(QStringLiteral("F_DigitacaoPH"));
    form->setWindowTitle(QStringLiteral("Digitação de PH"));
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Digitação de PH (formulário de teste)"), form));
    form->resize(320, 120);
    return form;
}
