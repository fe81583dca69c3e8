/*
 * The process-wide host settings (see settings.h).
 */
#include "procs/settings.h"

namespace kxhost
{

HostSettings &hostSettings()
{
    static HostSettings settings;
    return settings;
}

} // namespace kxhost
