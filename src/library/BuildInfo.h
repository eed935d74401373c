#pragma once

namespace zunda {

// Version of the pH entry library, as CMake knows it.
const char* buildVersion();

} // namespace zunda
