#include "ui/WindowShown.h"

#include "ui/OnScreen.h"

#include <dlfcn.h>
#include <map>

// After JUCE: X's headers define words (None, Bool, Status) that JUCE's use.
#include <X11/Xlib.h>

namespace tolvar::ui
{
namespace
{
// The X library JUCE has loaded, on a connection of our own; nothing when JUCE has no display.
class XMapState
{
public:
    XMapState()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype (openDisplay)> (dlsym (library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (dlsym (library, "XCloseDisplay"));
        attributes = reinterpret_cast<decltype (attributes)> (dlsym (library, "XGetWindowAttributes"));
        if (openDisplay != nullptr && attributes != nullptr)
            display = openDisplay (nullptr);
    }

    ~XMapState()
    {
        if (display != nullptr && closeDisplay != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

    // True unless the display says the window is not viewable (unmapped itself or in an unmapped
    // window; a window manager unmaps a minimised one).
    bool viewable (void* window)
    {
        if (display == nullptr || window == nullptr)
            return true;
        XWindowAttributes a {};
        if (attributes (display, (::Window) reinterpret_cast<juce::pointer_sized_uint> (window), &a) == 0)
            return true;
        return a.map_state == IsViewable;
    }

private:
    void* library = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Status (*attributes) (Display*, ::Window, XWindowAttributes*) = nullptr;
    Display* display = nullptr;
};

struct Answer
{
    bool shown = true;
    double askedMs = -1.0e9;
};

constexpr double askEveryMs = 500.0;
} // namespace

bool isWindowShown (const juce::Component& component)
{
    if (! isOnScreen (component))
        return false;
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    static XMapState x;
    static std::map<void*, Answer> answers;
    auto* window = peer->getNativeHandle();
    auto& answer = answers[window];
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (now - answer.askedMs >= askEveryMs || now < answer.askedMs)
    {
        answer = { x.viewable (window), now };
        // Windows come and go: keep the answers to the few that live.
        if (answers.size() > 64)
            answers = { { window, answer } };
    }
    return answer.shown;
}
} // namespace tolvar::ui
