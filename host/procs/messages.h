/*
 * The host's user-interface services the library calls: message boxes ("Inf", "BladOk"),
 * the busy cursor ("ShowKlepsydra", "HideKlepsydra") and the one-line text prompt of the
 * designer ("PodajTekstAsk").
 *
 * The reference host often runs without a window (command line, tests, servers). Each
 * service therefore has a handler slot that a windowed front end fills; while a slot is
 * empty, messages go to standard error, the busy cursor is only counted, and the prompt
 * leaves the text as it is.
 */
#ifndef KXHOST_PROCS_MESSAGES_H
#define KXHOST_PROCS_MESSAGES_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kxhost
{

enum class MessageKind { Information, Error };

using MessageHandler = std::function<void(MessageKind kind, std::u16string_view text)>;

// Replaces the handler; an empty function restores the standard-error output.
void setMessageHandler(MessageHandler handler);
void showMessage(MessageKind kind, std::u16string_view text);
// The line written to standard error without a handler, UTF-8: "Informacja: ..." or
// "Błąd: ...", ending with a line feed.
std::string consoleMessageLine(MessageKind kind, std::u16string_view text);

// Busy cursor. Shows and hides nest: the cursor is busy from the first show to the hide
// that balances it; a hide without a show is ignored. The handler hears the transitions.
using BusyCursorHandler = std::function<void(bool busy)>;
void setBusyCursorHandler(BusyCursorHandler handler);
void showBusyCursor();
void hideBusyCursor();
int busyCursorDepth();

// Text prompt. The handler edits the text under the caption and answers whether the user
// confirmed; without a handler, or when it answers false, nothing changes.
using TextPromptHandler = std::function<bool(std::u16string &text, std::u16string_view caption)>;
void setTextPromptHandler(TextPromptHandler handler);
// Edits a length-prefixed code page 1250 buffer (buffer[0] = length, then the bytes) of the
// given capacity (at most 255) through the prompt; a longer answer is cut to the capacity.
void promptShortText(uint8_t *buffer, int32_t capacity, std::u16string_view caption);

} // namespace kxhost

#endif
