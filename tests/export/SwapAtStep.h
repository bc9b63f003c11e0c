#pragma once

#include "platform/ReplacingFile.h"

#include <atomic>
#include <functional>

// Another program's swap of a path, made once, on the writing thread, when a
// write reaches the step: between the export's checks and its use of the
// path. While the object lives it is the writes' seam.
class SwapAtStep
{
public:
    // The swap says whether it worked.
    SwapAtStep(ReplacingFile::PlacingStep step, std::function<bool()> swap)
    {
        s_step = step;
        s_swap = std::move(swap);
        s_made = false;
        s_armed = true;
        ReplacingFile::setPlacingSeam(&reached);
    }
    ~SwapAtStep()
    {
        ReplacingFile::setPlacingSeam(nullptr);
        s_armed = false;
        s_swap = {};
    }
    SwapAtStep(const SwapAtStep &) = delete;
    SwapAtStep &operator=(const SwapAtStep &) = delete;

    // The swap was made, and worked.
    bool made() const { return s_made; }

private:
    static void reached(ReplacingFile::PlacingStep step)
    {
        if (step == s_step && s_armed.exchange(false))
            s_made = s_swap();
    }

    static inline ReplacingFile::PlacingStep s_step = ReplacingFile::PlacingStep::Opening;
    static inline std::function<bool()> s_swap;
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<bool> s_made{false};
};
