#include "library/DigitacaoPHFactory.h"

#include <atomic>

namespace zunda {

namespace {
// Constant-initialised, so a registration running during the library's static initialisation always
// finds it ready.
constinit std::atomic<DigitacaoPHFactory> g_factory{nullptr};
} // namespace

DigitacaoPHFactory registerDigitacaoPHFactory(DigitacaoPHFactory factory)
{
    return g_factory.exchange(factory);
}

DigitacaoPHFactory digitacaoPHFactory()
{
    return g_factory.load();
}

DigitacaoPHFactoryRegistration::DigitacaoPHFactoryRegistration(DigitacaoPHFactory factory)
    : m_previous(registerDigitacaoPHFactory(factory))
{
}

DigitacaoPHFactoryRegistration::~DigitacaoPHFactoryRegistration()
{
    registerDigitacaoPHFactory(m_previous);
}

} // namespace zunda
