/*
 * Hands out the version text that the build supplies as ZUNDA_VERSION.
 */
#include "library/BuildInfo.h"

namespace zunda {

const char* buildVersion()
{
    return ZUNDA_VERSION;
}

} // namespace zunda
