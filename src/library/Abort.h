#pragma once

#include <exception>

namespace zunda {

// The silent abort: an expected refusal has already told the operator; unwinding with this type ends the
// operation without any error window. Units without widgets throw it too, so it lives with the shared
// routines; the handlers that catch it are in forms/ExceptionGuard.h.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Throws the silent abort.
[[noreturn]] void abortSilently();

} // namespace zunda
