#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process without root's right to ignore file
// permissions; its result is the child's exit code.
inline int runUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(99);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}
