// The engine's own behaviour behind each hook.
#include "engine/registry/EngineHooks.h"

#include <cmath>

#include "rtl/casemap.h"

namespace engine {

namespace {

long double defaultRound(long double value, int places)
{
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

rtl::String defaultProposeFileName(const rtl::String &fileName) { return fileName; }

rtl::String defaultSeparatorLabel() { return rtl::String(u"Znak parametru konfiguracji: ?"); }

void defaultProcessMessages() {}

const EngineHooks kDefaults = {defaultRound,           defaultCompareText,
                               defaultCompareStr,      defaultPipelineNotOpened,
                               defaultProposeFileName, defaultSeparatorLabel,
                               defaultProcessMessages};

EngineHooks g_hooks = kDefaults;

} // namespace

EngineHooks &engineHooks()
{
    // An entry set to null falls back to the default.
    if (!g_hooks.roundForDisplay)
        g_hooks.roundForDisplay = kDefaults.roundForDisplay;
    if (!g_hooks.compareText)
        g_hooks.compareText = kDefaults.compareText;
    if (!g_hooks.compareStr)
        g_hooks.compareStr = kDefaults.compareStr;
    if (!g_hooks.pipelineNotOpened)
        g_hooks.pipelineNotOpened = kDefaults.pipelineNotOpened;
    if (!g_hooks.proposeTemplateFileName)
        g_hooks.proposeTemplateFileName = kDefaults.proposeTemplateFileName;
    if (!g_hooks.configuredSeparatorLabel)
        g_hooks.configuredSeparatorLabel = kDefaults.configuredSeparatorLabel;
    if (!g_hooks.processMessages)
        g_hooks.processMessages = kDefaults.processMessages;
    return g_hooks;
}

void resetEngineHooks() { g_hooks = kDefaults; }

} // namespace engine
