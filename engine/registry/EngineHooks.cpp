// The engine's own behaviour behind each hook.
#include "engine/registry/EngineHooks.h"

#include <cmath>

#include "rtl/casemap.h"
#include "rtl/messageloop.h"

namespace engine
{

namespace
{

// Holds the default hook functions and the one mutable table, g_hooks, through which they are
// reached. engineHooks() refills null entries on each call before returning the table, so code
// that fetches it afresh can call an entry without a null check. resetEngineHooks() copies the
// defaults back over it.
long double defaultRound(long double value, int places)
{
    // Past 18 places the scaled value leaves the exact range of a long double.
    if (places < 0)
        places = 0;
    if (places > 18 || !std::isfinite(value))
        return value;
    // With value 0.125 and places 2 the scale is 100, 12.5 rounds to 13 and the result is 0.13;
    // -0.125 gives -0.13.
    long double scale = std::pow(10.0L, places);
    return std::round(value * scale) / scale; // half away from zero
}

int defaultCompareText(std::u16string_view a, std::u16string_view b)
{
    return rtl::AnsiCompareText(a, b);
}

int defaultCompareStr(std::u16string_view a, std::u16string_view b)
{
    return rtl::AnsiCompareStr(a, b);
}

void defaultPipelineNotOpened(const rtl::String &) {}

rtl::String defaultProposeFileName(const rtl::String &fileName)
{
    return fileName;
}

rtl::String defaultSeparatorLabel()
{
    return rtl::String(u"Znak parametru konfiguracji: ?");
}

void defaultProcessMessages()
{
    rtl::ProcessMessages();
}

// The initialisers are positional and must follow the field order of EngineHooks. compareText and
// compareStr have the same type, so swapping them would still compile.
const EngineHooks kDefaults = {
    defaultRound,           defaultCompareText,    defaultCompareStr,     defaultPipelineNotOpened,
    defaultProposeFileName, defaultSeparatorLabel, defaultProcessMessages};

EngineHooks g_hooks = kDefaults;

} // namespace

template <class Fn> void orDefault(Fn &entry, Fn fallback)
{
    if (!entry)
        entry = fallback;
}

EngineHooks &engineHooks()
{
    // An entry set to null falls back to the default.
    orDefault(g_hooks.roundForDisplay, kDefaults.roundForDisplay);
    orDefault(g_hooks.compareText, kDefaults.compareText);
    orDefault(g_hooks.compareStr, kDefaults.compareStr);
    orDefault(g_hooks.pipelineNotOpened, kDefaults.pipelineNotOpened);
    orDefault(g_hooks.proposeTemplateFileName, kDefaults.proposeTemplateFileName);
    orDefault(g_hooks.configuredSeparatorLabel, kDefaults.configuredSeparatorLabel);
    orDefault(g_hooks.processMessages, kDefaults.processMessages);
    return g_hooks;
}

void resetEngineHooks()
{
    // Overwrites the table in place, so references obtained from engineHooks() stay valid.
    g_hooks = kDefaults;
}

} // namespace engine
