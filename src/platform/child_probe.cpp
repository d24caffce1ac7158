/*
 * Starts a fresh copy of this executable with a request in one environment variable, and polls it
 * for an exit status until a deadline. The copy knows itself by its first argument and reads the
 * request back. A child that overruns is killed and reaped.
 */
#include "platform/child_probe.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace tumblast {

namespace {
// The copy's own name: a variable left in the environment of an ordinary run
// is never taken for a request.
const char PROBE_NAME[] = "tumblast-probe";
}  // namespace

ProbeResult probeInFreshCopy(const char* variable, const std::string& request, int milliseconds) {
    std::string prefix = std::string(variable) + "=";
    std::string entry = prefix + request;
    std::vector<char*> env;
    for (char** e = environ; *e; e++)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.push_back(*e);
    env.push_back(&entry[0]);
    env.push_back(nullptr);
    std::string name = PROBE_NAME;
    char* argv[] = {&name[0], nullptr};

    pid_t child;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) return ProbeResult::FAILED;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        // Only a normal exit with code 0 passes; a death by signal or a nonzero code fails.
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProbeResult::PASSED : ProbeResult::FAILED;
        if (done < 0 && errno != EINTR) return ProbeResult::FAILED;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Waiting after the kill reaps the child so no zombie remains; the wait is retried
            // when a signal interrupts it.
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return ProbeResult::TIMED_OUT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const char* probeRequest(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return nullptr;
    char name[sizeof PROBE_NAME + 1] = {};
    FILE* cmdline = std::fopen("/proc/self/cmdline", "rb");
    if (!cmdline) return nullptr;
    // One byte past the name and its zero is read, so a longer first argument that only begins
    // with the name fails the comparison.
    size_t length = std::fread(name, 1, sizeof name - 1, cmdline);
    std::fclose(cmdline);
    // The first argument and its terminating zero, nothing else.
    if (length < sizeof PROBE_NAME || std::memcmp(name, PROBE_NAME, sizeof PROBE_NAME) != 0) return nullptr;
    return value;
}

}  // namespace tumblast
