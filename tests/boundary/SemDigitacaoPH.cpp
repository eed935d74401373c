// The library without its pH screens: the entry point finds no list to open.
#include "library/DigitacaoPHFactory.h"

QDialog* zunda::criarDigitacaoPH(QWidget*)
{
    return nullptr;
}
