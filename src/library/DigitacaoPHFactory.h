#pragma once

class QDialog;
class QWidget;

namespace zunda {

// How the library creates its pH entry list (TF_DigitacaoPH). The screens register their factory when
// the library is loaded; the entry point asks for it each time it opens the list, so a library built
// without the screens says so instead of opening something else.
using DigitacaoPHFactory = QDialog* (*)(QWidget* parent);

// Replaces the factory (nullptr removes it) and returns the previous one.
DigitacaoPHFactory registerDigitacaoPHFactory(DigitacaoPHFactory factory);
DigitacaoPHFactory digitacaoPHFactory();

// Registers a factory for as long as the object lives (a static object in the screens' unit).
class DigitacaoPHFactoryRegistration
{
public:
    explicit DigitacaoPHFactoryRegistration(DigitacaoPHFactory factory);
    ~DigitacaoPHFactoryRegistration();
    DigitacaoPHFactoryRegistration(const DigitacaoPHFactoryRegistration&) = delete;
    DigitacaoPHFactoryRegistration& operator=(const DigitacaoPHFactoryRegistration&) = delete;

private:
    DigitacaoPHFactory m_previous;
};

} // namespace zunda
