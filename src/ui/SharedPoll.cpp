#include "ui/SharedPoll.h"

#include "ui/WindowShown.h"

#include <algorithm>
#include <limits>

namespace tolvar::ui
{
namespace
{
double realNowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

struct SharedTimer::Clock : private juce::Timer
{
    // A frame this close before a client's moment serves it: a 60 Hz display then keeps a 33 ms
    // period instead of stretching it to 50.
    static constexpr double slackMs = 4.0;
    static constexpr int standInMs = 10;
    // While frames drive, the timer only looks this often whether they still come.
    static constexpr int watchMs = 500;

    Clock() { live = this; }
    ~Clock() override
    {
        stopTimer();
        live = nullptr;
    }

    void add (SharedTimer* client)
    {
        if (! clients.contains (client))
            clients.add (client);
        nextDueMs = std::min (nextDueMs, client->timerDueMs);
        if (! isTimerRunning())
            startTimer (onFrames() ? watchMs : standInMs);
    }

    void remove (SharedTimer* client)
    {
        clients.removeFirstMatchingValue (client);
        if (clients.isEmpty())
            stopTimer();
    }

    bool onFrames() const { return realNowMs() - lastFrameMs < watchMs; }

    // A frame of a window that is not shown keeps the stand-in timer asleep and runs nobody.
    void frame (double nowMs, bool shown)
    {
        lastFrameMs = nowMs;
        if (isTimerRunning() && getTimerInterval() != watchMs)
            startTimer (watchMs);
        if (shown)
            run (nowMs);
    }

    void timerCallback() override
    {
        if (onFrames())
            return;
        if (getTimerInterval() != standInMs)
            startTimer (standInMs);
        run (realNowMs());
    }

    // Backwards by index, so a client may go (or take others with it) while the list is being
    // called; one that comes waits for the next run. A client met twice is not due the second time.
    void run (double nowMs)
    {
        // Most frames find nobody due.
        if (nowMs < nextDueMs - slackMs)
            return;
        nextDueMs = std::numeric_limits<double>::max();
        for (int i = clients.size(); --i >= 0;)
        {
            if (i >= clients.size())
                continue;
            auto* client = clients.getUnchecked (i);
            if (nowMs >= client->timerDueMs - slackMs)
            {
                const auto p = (double) client->timerPeriodMs;
                client->timerDueMs = nowMs - client->timerDueMs > p ? nowMs + p : client->timerDueMs + p;
                client->timerCallback();
            }
            // A client that went in its callback took nothing of its own with it but its entry.
            if (i < clients.size() && clients.getUnchecked (i) == client)
                nextDueMs = std::min (nextDueMs, client->timerDueMs);
        }
    }

    static inline Clock* live = nullptr;
    juce::Array<SharedTimer*> clients;
    double lastFrameMs = -1.0e9;
    double nextDueMs = 0.0;   // no later than the earliest client's moment
};

SharedTimer::SharedTimer() = default;

SharedTimer::~SharedTimer()
{
    clock->remove (this);
}

void SharedTimer::startTimer (int periodMs)
{
    timerPeriodMs = juce::jmax (1, periodMs);
    timerDueMs = realNowMs() + timerPeriodMs;
    clock->add (this);
}

void SharedTimer::stopTimer()
{
    timerPeriodMs = 0;
    clock->remove (this);
}

void SharedTimer::displayFrame (double nowMs)
{
    if (Clock::live != nullptr)
        Clock::live->frame (nowMs, true);
}

bool SharedTimer::isOnDisplayFrames()
{
    return Clock::live != nullptr && Clock::live->onFrames();
}

SharedTimer::FrameDriver::FrameDriver (juce::Component& component)
    : attachment (&component, [this, &component] {
          // Whether the window shows is asked ten times a second, not on every frame.
          const auto now = realNowMs();
          if (now - shownAskedMs >= 100.0 || now < shownAskedMs)
          {
              shown = isWindowShown (component);
              shownAskedMs = now;
          }
          if (Clock::live != nullptr)
              Clock::live->frame (now, shown);
      })
{
}
} // namespace tolvar::ui
