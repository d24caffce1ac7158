#pragma once
#include <string>

namespace tumblast {

enum class ProbeResult { PASSED, FAILED, TIMED_OUT };

// Starts this program afresh as a child process, with `request` handed to it
// through the environment variable `variable`, and waits at most
// `milliseconds` for it to end; a child still running then is killed. The
// fresh copy is expected to see the request with probeRequest first thing in
// main and end with its answer: exit code 0 is PASSED, any other end FAILED,
// as is a child that cannot be started. A fresh program, not a fork of this one,
// since a fork inherits every lock another thread holds at that moment.
ProbeResult probeInFreshCopy(const char* variable, const std::string& request, int milliseconds);

// In the fresh copy, the request its parent made through `variable`; nullptr
// in every other process, whatever the variable holds.
const char* probeRequest(const char* variable);

}  // namespace tumblast
