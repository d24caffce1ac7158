#pragma once
#include <functional>

namespace tumblast {

enum class ProbeResult { PASSED, FAILED, TIMED_OUT };

// Runs `probe` in a child process (a copy of this one) and waits at most
// `milliseconds` for its answer; a child still running then is killed. A probe
// that crashes, or a child that cannot be made, counts as FAILED.
ProbeResult probeInChild(const std::function<bool()>& probe, int milliseconds);

}  // namespace tumblast
