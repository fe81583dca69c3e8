// The points where the engine asks its embedding instead of deciding by itself.
//
// The engine sits below the library and knows nothing of the host. A few of its steps must
// nevertheless follow the host's rules (how numbers are rounded for display, how names are
// compared, what happens when a data pipeline does not open, ...). Each such step calls a
// hook from this table; the defaults are the engine's own behaviour, and the library
// installs host-consulting versions when it loads.
#pragma once

#include <cstdint>
#include <string_view>

#include "rtl/ustring.h"

namespace engine
{

struct EngineHooks {
    // Rounds a number for display to the given decimal places.
    long double (*roundForDisplay)(long double value, int places);
    // Case-insensitive and case-sensitive name comparisons: 0 when equal.
    int (*compareText)(std::u16string_view a, std::u16string_view b);
    int (*compareStr)(std::u16string_view a, std::u16string_view b);
    // A data pipeline did not open even on the second attempt (the host shows a message).
    void (*pipelineNotOpened)(const rtl::String &pipelineName);
    // The file name the template "Save as" dialog proposes for the current one.
    rtl::String (*proposeTemplateFileName)(const rtl::String &fileName);
    // The label of the configured separator in the text-file export settings.
    rtl::String (*configuredSeparatorLabel)();
    // Lets the application process its pending messages once.
    void (*processMessages)();
};

// The table in force (never null); changing an entry to null restores its default.
EngineHooks &engineHooks();
void resetEngineHooks();

// Equality through the compare hooks.
inline bool sameName(std::u16string_view a, std::u16string_view b)
{
    return engineHooks().compareText(a, b) == 0;
}

} // namespace engine
