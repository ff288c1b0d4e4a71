#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// One 30 Hz timer behind the editor's many small pollers (modulation rings, level meters): they
// wake the message thread together, once a tick, instead of each at a moment of its own. Message
// thread only; a client is polled from its construction to its destruction.
class PollClient
{
public:
    static constexpr int periodMs = 33;

    virtual void poll() = 0;

protected:
    PollClient();
    virtual ~PollClient();

private:
    struct Ticker;
    juce::SharedResourcePointer<Ticker> ticker;

    JUCE_DECLARE_NON_COPYABLE (PollClient)
};
} // namespace tolvar::ui
