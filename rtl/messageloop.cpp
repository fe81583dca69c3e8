/*
 * Timers and queued calls of the run-time layer's message loop.
 *
 * Timers live in a map by id; a pass of ProcessMessages takes the ids due at its start in
 * deadline order and fires each that is still there and due, so a callback that kills or
 * adds timers, or nests another ProcessMessages, never sees a stale entry.
 */
#include "rtl/messageloop.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace rtl
{

namespace
{

using Clock = std::chrono::steady_clock;

struct Timer {
    uint32_t interval;
    TimerProc proc;
    bool periodic;
    Clock::time_point due;
};

struct Loop {
    std::map<uint32_t, Timer> timers;
    std::vector<std::function<void()>> queued;
    uint32_t nextId = 1;
    MessagePump pump = nullptr;
};

Loop &loop()
{
    static Loop l;
    return l;
}

} // namespace

uint32_t SetTimer(uint32_t intervalMs, TimerProc proc, bool periodic)
{
    Loop &l = loop();
    uint32_t id = l.nextId++;
    if (l.nextId == 0)
        l.nextId = 1;
    l.timers[id] = Timer{intervalMs, std::move(proc), periodic,
                         Clock::now() + std::chrono::milliseconds(intervalMs)};
    return id;
}

bool KillTimer(uint32_t id)
{
    return loop().timers.erase(id) != 0;
}

bool TimerActive(uint32_t id)
{
    return loop().timers.count(id) != 0;
}

void QueueCall(std::function<void()> call)
{
    loop().queued.push_back(std::move(call));
}

void ProcessMessages()
{
    Loop &l = loop();
    if (l.pump)
        l.pump();

    std::vector<std::function<void()>> calls;
    calls.swap(l.queued);
    for (auto &c : calls)
        c();

    const Clock::time_point now = Clock::now();
    std::vector<std::pair<Clock::time_point, uint32_t>> due;
    for (auto &[id, t] : l.timers)
        if (t.due <= now)
            due.emplace_back(t.due, id);
    std::sort(due.begin(), due.end());
    for (auto &d : due) {
        auto it = l.timers.find(d.second);
        if (it == l.timers.end() || it->second.due > now)
            continue;
        TimerProc proc = it->second.proc; // the entry may go away while it runs
        if (it->second.periodic)
            it->second.due = now + std::chrono::milliseconds(it->second.interval);
        else
            l.timers.erase(it);
        proc();
    }
}

void Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetMessagePump(MessagePump pump)
{
    loop().pump = pump;
}

} // namespace rtl
