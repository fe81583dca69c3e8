/*
 * The message loop of the run-time layer: timers, queued calls and ProcessMessages.
 *
 * The library runs on the host's main thread and owns no event loop of its own; whatever
 * waits (a modal dialog, a print job between pages) calls ProcessMessages, which pumps the
 * installed external event source (the windowing toolkit's events, once one is installed),
 * runs the calls queued so far and fires the timers that are due. Timers fire only inside
 * ProcessMessages, never asynchronously. A timer callback may itself call ProcessMessages;
 * each pass fires a timer at most once.
 */
#ifndef RTL_MESSAGELOOP_H
#define RTL_MESSAGELOOP_H

#include <cstdint>
#include <functional>

namespace rtl
{

using TimerProc = std::function<void()>;

// Returns the timer's id (never 0). A one-shot timer is removed before its callback runs.
uint32_t SetTimer(uint32_t intervalMs, TimerProc proc, bool periodic = false);
// False when the id is unknown (already fired, or killed).
bool KillTimer(uint32_t id);
bool TimerActive(uint32_t id);

// Runs call at the next ProcessMessages.
void QueueCall(std::function<void()> call);

void ProcessMessages();
void Sleep(uint32_t ms);

// The external event source ProcessMessages pumps first (null: none).
using MessagePump = void (*)();
void SetMessagePump(MessagePump pump);

} // namespace rtl

#endif // RTL_MESSAGELOOP_H
