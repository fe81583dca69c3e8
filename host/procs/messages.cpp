/*
 * Messages, busy cursor and text prompt of the host (see messages.h).
 */
#include "procs/messages.h"

#include <algorithm>
#include <cstdio>

#include "kxrb/object.hpp"
#include "procs/text.h"

namespace kxhost
{

namespace
{

// Passes messages, busy-cursor changes and text prompts to the handlers installed in one
// process-wide set of slots, with a fallback for each empty slot. Setting a handler replaces the
// earlier one and leaves busyDepth alone, so a handler installed while the cursor is busy first
// hears the change back to idle.
struct UiSlots {
    MessageHandler message;
    BusyCursorHandler busy;
    TextPromptHandler prompt;
    int busyDepth = 0;
};

UiSlots &slots()
{
    // Built on first use, so it exists however early the first call comes.
    static UiSlots s;
    return s;
}

} // namespace

void setMessageHandler(MessageHandler handler)
{
    slots().message = std::move(handler);
}

std::string consoleMessageLine(MessageKind kind, std::u16string_view text)
{
    std::string line = kind == MessageKind::Error ? "Błąd: " : "Informacja: ";
    line += kxrb::utf16ToUtf8(text);
    line += '\n';
    return line;
}

void showMessage(MessageKind kind, std::u16string_view text)
{
    if (slots().message) {
        slots().message(kind, text);
        return;
    }
    std::string line = consoleMessageLine(kind, text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void setBusyCursorHandler(BusyCursorHandler handler)
{
    slots().busy = std::move(handler);
}

void showBusyCursor()
{
    // The depth is counted even without a handler, so later hides still balance.
    if (slots().busyDepth++ == 0 && slots().busy)
        slots().busy(true);
}

void hideBusyCursor()
{
    if (slots().busyDepth == 0)
        return;
    if (--slots().busyDepth == 0 && slots().busy)
        slots().busy(false);
}

int busyCursorDepth()
{
    return slots().busyDepth;
}

void setTextPromptHandler(TextPromptHandler handler)
{
    slots().prompt = std::move(handler);
}

void promptShortText(uint8_t *buffer, int32_t capacity, std::u16string_view caption)
{
    if (!buffer || !slots().prompt)
        return;
    // The length is stored in one byte, hence the ceiling of 255.
    size_t cap = capacity < 0 ? 0 : capacity > 255 ? 255 : size_t(capacity);
    // A stored length above the capacity is cut, so the read stays within cap bytes.
    size_t len = buffer[0] < cap ? buffer[0] : cap;
    std::u16string text = fromCp1250(std::string_view(reinterpret_cast<char *>(buffer + 1), len));
    if (!slots().prompt(text, caption))
        return;
    std::string bytes = toCp1250(text);
    // Code page 1250 uses one byte per character, so the cut cannot split one.
    if (bytes.size() > cap)
        bytes.resize(cap);
    buffer[0] = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer + 1);
}

} // namespace kxhost
