// A stand-in for the pH entry list, registered through the library's factory hook, so the entry points
// can be exercised through a loadable library before the real screens exist.

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "library/DigitacaoPHFactory.h"

namespace {

QDialog* createTestForm(QWidget* parent)
{
    auto* form = new QDialog(parent);
    form->setObjectName(QStringLiteral("F_DigitacaoPH"));
    form->setWindowTitle(QStringLiteral("Digitação de PH"));
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Digitação de PH (formulário de teste)"), form));
    form->resize(320, 120);
    return form;
}

const zunda::DigitacaoPHFactoryRegistration registration(createTestForm);

} // namespace
