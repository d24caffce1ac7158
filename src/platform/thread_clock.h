#pragma once
#include <thread>

namespace tumblast {

// CPU time a thread has used, in seconds: the calling thread's, or another's
// that is still running.
double threadCpuSeconds();
double threadCpuSeconds(std::thread& thread);

}  // namespace tumblast
