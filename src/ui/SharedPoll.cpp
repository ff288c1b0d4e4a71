#include "ui/SharedPoll.h"

namespace tolvar::ui
{
struct PollClient::Ticker : private juce::Timer
{
    ~Ticker() override { stopTimer(); }

    void add (PollClient* client)
    {
        clients.add (client);
        if (! isTimerRunning())
            startTimer (periodMs);
    }

    void remove (PollClient* client)
    {
        clients.removeFirstMatchingValue (client);
        if (clients.isEmpty())
            stopTimer();
    }

    // Backwards by index, so a client may go while the list is being called; one that comes waits a tick.
    void timerCallback() override
    {
        for (int i = clients.size(); --i >= 0;)
            if (i < clients.size())
                clients.getUnchecked (i)->poll();
    }

    juce::Array<PollClient*> clients;
};

PollClient::PollClient()
{
    ticker->add (this);
}

PollClient::~PollClient()
{
    ticker->remove (this);
}
} // namespace tolvar::ui
