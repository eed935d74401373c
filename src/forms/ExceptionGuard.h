#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QString>

#include "library/Abort.h"

namespace zunda {

// Receives every exception that escapes a handler (except the silent abort). The error form installs
// itself here at start-up; until then a plain message box shows the text.
using ErrorPresenter = std::function<void(QObject* sender, const std::exception& error)>;

// Replaces the presenter; an empty function restores the default message box. Returns the previous one.
ErrorPresenter setErrorPresenter(ErrorPresenter presenter);

// Sends one caught exception to the presenter. Abort is swallowed. Never throws: a presenter that fails
// itself is logged, as nothing may cross the event loop.
void presentException(QObject* sender, std::exception_ptr error) noexcept;

// Runs one handler body: the single entry point that keeps exceptions from crossing the Qt event loop.
// Returns true when the body ran to its end.
template <typename F> bool runGuarded(QObject* sender, F&& body) noexcept
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        presentException(sender, std::current_exception());
        return false;
    }
}

// Wraps a handler for QObject::connect: the returned functor takes whatever the signal passes (handing it
// on when the handler takes it, else dropping it) and runs the handler inside runGuarded.
template <typename F> auto guarded(QObject* sender, F handler)
{
    return [sender, handler = std::move(handler)](auto&&... args) mutable {
        runGuarded(sender, [&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

} // namespace zunda
