#include "library/Abort.h"

namespace zunda {

void abortSilently()
{
    throw Abort();
}

} // namespace zunda
