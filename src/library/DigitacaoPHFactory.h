#pragma once

class QDialog;
class QWidget;

namespace zunda {

// Creates the library's pH entry list (TF_DigitacaoPH). Defined by the pH screens and resolved when the
// loadable library is linked; the entry point calls it each time it opens the list. A build without the
// screens links a definition that returns nullptr, and the entry point says the list is missing instead
// of opening something else.
QDialog* criarDigitacaoPH(QWidget* parent);

} // namespace zunda
