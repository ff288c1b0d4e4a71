#include "MessageThreadGuard.h"

#include <memory>
#include <utility>

namespace tolvar
{
void MessageThreadGuard::engage()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (lock != nullptr || messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
        return;

    // Fails only when no message will be dispatched any more: then there is nothing to keep out.
    auto taken = std::make_unique<juce::MessageManager::Lock>();
    if (taken->tryEnter())
        lock = taken.release();
}

void MessageThreadGuard::release() noexcept
{
    if (lock == nullptr)
        return;

    lock->exit();
    // The message thread deletes the lock, after the message that handed it over has returned:
    // that message raises the flag the holder waits for before it signals the lock's event, so a
    // holder quick enough to finish and delete the lock in between leaves it signalling freed
    // memory. Should no message run again, the few bytes stay allocated.
    auto* handedOver = std::exchange (lock, nullptr);
    juce::MessageManager::callAsync ([handedOver] { delete handedOver; });
}
} // namespace tolvar
