// Linked into the GUI test programs built with OWN_DISPLAY, those whose
// tests press keys or move and click the pointer through the X server
// (wxUIActionSimulator). X hands such input to whichever window holds the
// focus or lies under the pointer; on the display the whole test run
// shares, that was now and then another test program's window: a 'w' typed
// for one grid stepped the cell under the cursor of another. So before
// main such a program starts an X server (Xvfb) of its own, points
// DISPLAY at it and stops it when it ends.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class OwnDisplay
{
public:
    OwnDisplay()
    {
        // The test main starts itself again when the toolkit cannot start:
        // the server of the first start is still this process's child.
        if (const char* kept = std::getenv(PID_VARIABLE)) {
            const auto pid = static_cast<pid_t>(std::atol(kept));
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                m_pid = pid;
                return;
            }
        }
        int fds[2];
        if (pipe(fds) != 0) {
            fail("no pipe");
        }
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid < 0) {
            fail("no fork");
        }
        if (m_pid == 0) {
            // Never outlives the test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(1);
            }
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            // The server picks a free display number and writes it to fd
            // once it accepts connections.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            fail("Xvfb did not start");
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv(PID_VARIABLE, std::to_string(m_pid).c_str(), 1);
    }

    ~OwnDisplay() { stop(); }

private:
    static constexpr const char* PID_VARIABLE = "ORVEX_OWN_DISPLAY_PID";

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_pid = -1;
        }
    }

    [[noreturn]] static void fail(const char* why)
    {
        std::fprintf(stderr, "cannot start an X server of the test program's own: %s\n", why);
        std::exit(1);
    }

    pid_t m_pid = -1;
};

OwnDisplay g_ownDisplay;

} // namespace
