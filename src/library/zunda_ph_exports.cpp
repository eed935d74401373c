// The library's entry points for the host: C linkage, pointer-sized arguments, nothing else visible.
//
// Start-up runs when the library is loaded, provided the host has created its QApplication first (the
// host owns it and must create it before loading); a host that loads the library earlier gets the
// start-up at its first DBSync instead. If the host unloads the library without LibExit, the objects
// are freed on unload all the same: none of the library's objects may outlive its code.

#include <QApplication>

#include <cstdint>

#include "forms/ExceptionGuard.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "library/Library.h"

#define ZUNDA_EXPORT extern "C" __attribute__((visibility("default")))

ZUNDA_EXPORT void DBSync(intptr_t, intptr_t hdb, intptr_t)
{
    zunda::library::DBSync(reinterpret_cast<PGconn*>(hdb));
}

ZUNDA_EXPORT void Ex_F_DigitacaoPH(intptr_t, intptr_t modal)
{
    // Modal is a Boolean in the low byte of its argument.
    zunda::library::Ex_F_DigitacaoPH((static_cast<uintptr_t>(modal) & 0xFFu) != 0);
}

namespace {

// Label runs still printing use this library's code and the session's connection: they end first
// (their message windows are answered meanwhile), so no label is cut off half-printed.
void aguardarEtiquetas()
{
    zunda::runGuarded(nullptr, [] { zunda::labels::TGeraEtiquetaTesteira::AguardarGeradores(-1); });
}

} // namespace

ZUNDA_EXPORT void LibExit()
{
    aguardarEtiquetas();
    zunda::library::LibExit();
}

namespace {

__attribute__((constructor)) void libraryLoaded()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        zunda::runGuarded(nullptr, [] { zunda::library::startUp(); });
}

__attribute__((destructor)) void libraryUnloaded()
{
    if (zunda::library::started() && QCoreApplication::instance()) {
        aguardarEtiquetas();
        zunda::library::LibExit();
    }
}

} // namespace
