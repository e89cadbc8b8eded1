#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Every thread starts its work at once, so that they really overlap; returns when all are done.
inline void runAtOnce (int numThreads, const std::function<void (int)>& work)
{
    std::atomic<int> waiting { numThreads };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back ([&, i]
        {
            for (--waiting; waiting > 0;)
                std::this_thread::yield();

            work (i);
        });

    for (auto& thread : threads)
        thread.join();
}
