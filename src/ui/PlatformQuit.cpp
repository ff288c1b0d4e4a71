/*
 * Sends the shared macOS application its terminate message through the Objective-C runtime, so the
 * file builds as plain C++.
 */
#include "ui/PlatformQuit.h"

#include <juce_core/juce_core.h>

#if JUCE_MAC
 #include <objc/message.h>
 #include <objc/runtime.h>
#endif

namespace tolvar::ui
{
void requestHostQuit()
{
#if JUCE_MAC
    auto* appClass = (id) objc_getClass ("NSApplication");
    // objc_msgSend must be called through a pointer of the method's exact signature.
    auto send = (id (*) (id, SEL)) objc_msgSend;
    auto* app = send (appClass, sel_registerName ("sharedApplication"));
    ((void (*) (id, SEL, id)) objc_msgSend) (app, sel_registerName ("terminate:"), nil);
#endif
}
} // namespace tolvar::ui
