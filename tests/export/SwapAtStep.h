#pragma once

#include "platform/ReplacingFile.h"

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>

struct SwapAtStepEntry
{
    ReplacingFile::PlacingStep step = ReplacingFile::PlacingStep::Opening;
    std::function<bool()> swap;
    std::atomic<bool> armed{false};
    std::atomic<bool> made{false};
};

// Another program's swaps of a path, each made once, on the writing thread,
// when a write reaches its step: between the export's checks and its use of
// the path. While the object lives it is the writes' seam.
class SwapAtStep
{
public:
    using Swap = std::pair<ReplacingFile::PlacingStep, std::function<bool()>>;

    // The swap says whether it worked.
    SwapAtStep(ReplacingFile::PlacingStep step, std::function<bool()> swap)
        : SwapAtStep({Swap{step, std::move(swap)}})
    {
    }
    // One swap for each step (at most four), in any order.
    explicit SwapAtStep(std::initializer_list<Swap> swaps)
    {
        s_count = 0;
        for (const Swap &swap : swaps) {
            Entry &entry = s_entries.at(s_count++);
            entry.step = swap.first;
            entry.swap = swap.second;
            entry.made = false;
            entry.armed = true;
        }
        ReplacingFile::setPlacingSeam(&reached);
    }
    ~SwapAtStep()
    {
        ReplacingFile::setPlacingSeam(nullptr);
        for (Entry &entry : s_entries) {
            entry.armed = false;
            entry.swap = {};
        }
    }
    SwapAtStep(const SwapAtStep &) = delete;
    SwapAtStep &operator=(const SwapAtStep &) = delete;

    // Every swap was made, and worked.
    bool made() const
    {
        for (std::size_t i = 0; i < s_count; ++i) {
            if (!s_entries[i].made)
                return false;
        }
        return true;
    }

private:
    using Entry = SwapAtStepEntry;

    static void reached(ReplacingFile::PlacingStep step)
    {
        for (std::size_t i = 0; i < s_count; ++i) {
            Entry &entry = s_entries[i];
            if (entry.step == step && entry.armed.exchange(false))
                entry.made = entry.swap();
        }
    }

    static inline std::array<Entry, 4> s_entries;
    static inline std::size_t s_count = 0;
};
