#pragma once

#include <functional>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Ends a forked child with body's result. Nothing may leave the child but its exit: an
// exception let out (an allocation the child was to see fail, say) would go on to run the rest
// of the tests in it.
[[noreturn]] inline void exitWithResultOf(const std::function<int()>& body)
{
    try {
        _exit(body());
    } catch (...) {
        _exit(125);
    }
}

// Runs body in a forked child under a time limit, so a crash or a hang fails one case
// instead of taking the test program down or blocking it. Returns "" when body returned 0,
// otherwise what happened.
inline std::string runIsolated(const std::function<int()>& body, unsigned seconds)
{
    const pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        alarm(seconds);
        exitWithResultOf(body);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "waitpid failed";
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "did not finish within " + std::to_string(seconds) + " s"
                                           : "died of signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0)
        return "exited with " + std::to_string(WEXITSTATUS(status));
    return {};
}
