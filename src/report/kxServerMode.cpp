// The report-server switch and its export.
//
// Module state without a lock: exports, reports and host callbacks all run on the host's
// main thread.
#include "report/kxServerMode.h"

#include "kxrb/exports.h"

namespace kxServerMode
{

namespace
{
bool g_serwerRaportowMode = false;
} // namespace

bool SerwerRaportowMode()
{
    return g_serwerRaportowMode;
}

void GoSerwerRaportowMode()
{
    g_serwerRaportowMode = true;
}

void detail::resetForTests()
{
    g_serwerRaportowMode = false;
}

} // namespace kxServerMode

// Switches the library into report-server mode until it is unloaded.
extern "C" KXRB_API void KXRB_CALL RB_GoSerwerRaportowMode(void)
{
    kxServerMode::GoSerwerRaportowMode();
}
