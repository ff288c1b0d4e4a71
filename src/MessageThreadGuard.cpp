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
    // memory. A message dropped unrun when the message manager goes deletes it too. Only when the
    // message cannot be posted at all, the hand-over may still be under way: the few bytes stay.
    struct Retired
    {
        std::unique_ptr<juce::MessageManager::Lock> lock;
    };
    const auto retired = std::make_shared<Retired>();
    retired->lock.reset (std::exchange (lock, nullptr));
    if (! juce::MessageManager::callAsync ([retired] { retired->lock.reset(); }))
        (void) retired->lock.release();
}
} // namespace tolvar
