#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Work shared out over the machine's cores.
namespace NcCores {

// Set on a thread that is itself one of many sharing out the work (velkor-diff -r compares a pair
// of files on each): a comparison there runs on that thread alone.
inline thread_local bool onSharedThread = false;

// How many threads the comparison works on: as many as the machine has, eight at the most.
inline unsigned count()
{
    return onSharedThread ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Runs work(k, worker) for each k in [0, items) on count() threads at the most; worker numbers
// the thread, 0 being the caller's own. When a work returns false, the items not yet begun are
// left, and this returns false.
template<typename Work>
bool forEach(size_t items, Work &&work)
{
    std::atomic<size_t> next = 0;
    std::atomic<bool> stopped = false;
    auto run = [&](unsigned worker) {
        for (size_t k; !stopped && (k = next++) < items;) {
            if (!work(k, worker))
                stopped = true;
        }
    };
    const auto threads = unsigned(std::min<size_t>(count(), std::max<size_t>(items, 1)));
    std::vector<std::thread> running;
    for (unsigned t = 1; t < threads; ++t)
        running.emplace_back(run, t);
    run(0);
    for (std::thread &thread : running)
        thread.join();
    return !stopped;
}

} // namespace NcCores
