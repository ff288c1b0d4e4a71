#pragma once

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvar::test
{
// Keeps every core busy until destroyed, so that the races show on a quiet machine too: the host's
// and the plug-in's threads share their cores and are preempted at any point. One thread for each
// core this process may run on, at the lowest priority, so that the tests running beside this one
// (the other shards among them, each with busy threads of its own) keep nearly all of their share.
class BusyCores
{
public:
    BusyCores()
    {
        for (int i = 0; i < std::max (2, usableCores()); ++i)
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
    static int usableCores()
    {
        cpu_set_t cores;
        if (sched_getaffinity (0, sizeof (cores), &cores) == 0)
            return CPU_COUNT (&cores);
        return static_cast<int> (std::thread::hardware_concurrency());
    }

    std::atomic<bool> stopping { false };
    std::vector<std::thread> threads;
};
} // namespace tolvar::test
