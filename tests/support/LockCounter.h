#pragma once

#include <cstddef>

namespace tolvar::test
{
// Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock, which std::mutex and
// juce::CriticalSection use), read-write locks and semaphore waits taken on this thread while an
// instance is alive, so a test can show that audio-thread code takes no lock:
//     LockCounter locks;
//     processor.processBlock (buffer, midi);
//     EXPECT_EQ (locks.count(), 0u);
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter();

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

    std::size_t count() const noexcept;
    // The waits among them: this thread's blocking waits inside mutex locks it found held by
    // another thread. The system call counter sees each as a wait too.
    std::size_t waits() const noexcept;

private:
    std::size_t startCount = 0, startWaits = 0;
    bool wasCounting = false;
};
} // namespace tolvar::test
