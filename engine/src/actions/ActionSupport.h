#pragma once
// Helpers shared by the concrete actions (private to the engine).
#include <cmath>

#include "engine/Log.h"

namespace engine::detail {

// Composites compare their children's end times with this slack (seconds), so a child whose duration is a
// whole number of frames ends on exactly that frame even after float durations have been summed.
constexpr double kTimeSlack = 1e-5;

inline bool validDuration(float d, const char* who) {
    if (std::isfinite(d) && d >= 0) return true;
    log("%s: duration %g is not valid; no action", who, double(d));
    return false;
}

}  // namespace engine::detail
