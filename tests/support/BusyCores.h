#pragma once

#include <algorithm>
#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvar::test
{
// Keeps every core busy until destroyed, so that the races show on a quiet machine too: the host's
// and the plug-in's threads share their cores and are preempted at any point. At the lowest
// priority, so that the tests running beside this one (the other shards among them, each with busy
// threads of its own) keep nearly all of their share.
class BusyCores
{
public:
    BusyCores()
    {
        for (unsigned i = 0; i < std::max (2u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back ([this] {
                setpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid), 19);
                volatile double x = 1.0;
                while (! stopping.load (std::memory_order_relaxed))
                    x = x * 0.999999 + 1.0e-9;
            });
    }

    ~BusyCores()
    {
        stopping = true;
        for (auto& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> stopping { false };
    std::vector<std::thread> threads;
};
} // namespace tolvar::test
