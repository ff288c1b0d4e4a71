/*
 * Listens for keys on a component and turns the command key plus Q into a quit request when the
 * host is Ableton Live. keyPressed() rejects other hosts, modifiers and keys by returning false,
 * which lets the key travel on; a match posts the request and returns true.
 */
#include "ui/HostQuit.h"

#include "ui/PlatformQuit.h"

namespace tolvar::ui
{
namespace
{
std::function<juce::PluginHostType::HostType()>& hostTypeSource()
{
    static std::function<juce::PluginHostType::HostType()> source;
    return source;
}

std::function<void()>& quitRequest()
{
    static std::function<void()> request;
    return request;
}

bool isAbletonLive (juce::PluginHostType::HostType type)
{
    return type >= juce::PluginHostType::AbletonLive6 && type <= juce::PluginHostType::AbletonLiveGeneric;
}

bool hostIsAbletonLive()
{
    // Tests may change the source, so only the real host's answer is kept.
    if (const auto& source = hostTypeSource())
        return isAbletonLive (source());
    static const bool live = isAbletonLive (juce::PluginHostType().type);
    return live;
}
} // namespace

HostQuit::HostQuit (juce::Component& listenedTo) : component (listenedTo)
{
    component.addKeyListener (this);
}

HostQuit::~HostQuit()
{
    component.removeKeyListener (this);
}

bool HostQuit::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! hostIsAbletonLive())
        return false;
    // The flags must equal the command modifier exactly, so adding Shift or Alt leaves the key
    // alone.
    if (key.getModifiers().getRawFlags() != juce::ModifierKeys::commandModifier)
        return false;
    const auto code = key.getKeyCode();
    // Codes above 255 skip the lower-case conversion; 'Q' (81) passes through it and matches.
    if (code != 'q' && ! (code <= 255 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'q'))
        return false;
    // Posting lets this key handler return before the quit begins. The request is looked up when
    // the message runs.
    juce::MessageManager::callAsync ([] {
        if (const auto& request = quitRequest())
            request();
        else
            requestHostQuit();
    });
    return true;
}

void HostQuit::setHostTypeForTesting (std::function<juce::PluginHostType::HostType()> source)
{
    hostTypeSource() = std::move (source);
}

void HostQuit::setQuitRequestForTesting (std::function<void()> request)
{
    quitRequest() = std::move (request);
}
} // namespace tolvar::ui
