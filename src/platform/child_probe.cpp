#include "platform/child_probe.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tumblast {

ProbeResult probeInChild(const std::function<bool()>& probe, int milliseconds) {
    pid_t child = fork();
    if (child < 0) return ProbeResult::FAILED;
    // The child leaves without exit handlers: they belong to the parent.
    if (child == 0) _exit(probe() ? 0 : 1);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProbeResult::PASSED : ProbeResult::FAILED;
        if (done < 0 && errno != EINTR) return ProbeResult::FAILED;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return ProbeResult::TIMED_OUT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace tumblast
