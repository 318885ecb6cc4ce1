// The orvex program itself, started as a tuner starts it: from another
// folder, through a link on PATH, in a fresh program folder. It must find
// its folders below its real location, create its settings and log file,
// end in order with exit code 0, and keep the toolkit quiet on its console.
#include "SampleFolder.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "support/XPlacement.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


// A started program with its output in files.
struct Program
{
    pid_t pid = -1;
    std::string out;
    std::string err;

    // Runs command through PATH (pathDir first) in folder cwd.
    void start(const std::string& command, const std::string& pathDir, const std::string& cwd,
               const std::vector<std::string>& args, const std::string& outDir)
    {
        out = outDir + "/stdout.txt";
        err = outDir + "/stderr.txt";
        const std::string path = pathDir + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        pid = fork();
        if (pid == 0) {
            if (chdir(cwd.c_str()) != 0) {
                _exit(97);
            }
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            setenv("PATH", path.c_str(), 1);
            unsetenv("ORVEX_ECU_PORT");
            std::vector<char*> argv{const_cast<char*>(command.c_str())};
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execvp(command.c_str(), argv.data());
            _exit(98);
        }
    }

    // True once the standard error holds text (or the time is up).
    bool waitForLog(const std::string& text, int timeoutMs) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (readFileBytes(err).find(text) != std::string::npos) {
                return true;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The exit code after a TERM signal, -1 when it did not end in time.
    int stop(int timeoutMs)
    {
        kill(pid, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }

    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A program folder "prog" in dir: the program, the sample folder as the
// build lays it out (without logs/), no device behind the ports and the
// default device's caption. Its path; empty when the program could not be
// copied.
std::string programFolder(const TempDir& dir, const std::string& caption)
{
    const std::string prog = dir.file("prog").ToStdString();
    wxFileName::Mkdir(prog + "/config", 0777, wxPATH_MKDIR_FULL);
    if (!wxCopyFile(wxString(ORVEX_TEST_PROGRAM_DIR) + "/orvex", prog + "/orvex")) {
        return std::string();
    }
    chmod((prog + "/orvex").c_str(), 0755);
    copySampleFolder(prog);
    dir.write("prog/config/orvex.cfg", "port=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=" +
                                           dir.file("no-gps").ToStdString() + "\n[devices/n3]\nMAINcaption=" +
                                           caption + "\n");
    return prog;
}

std::string linkTarget(const std::string& link)
{
    char buffer[4096];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

TEST(AppProcessTest, StartsThroughALinkOnPathInItsOwnFolderAndEndsInOrder)
{
    TempDir dir;
    const std::string prog = programFolder(dir, "Golf workstation");
    ASSERT_FALSE(prog.empty());
    wxFileName::Mkdir(dir.file("bin"), 0777, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("elsewhere"), 0777, wxPATH_MKDIR_FULL);
    ASSERT_EQ(symlink((prog + "/orvex").c_str(), dir.file("bin/orvex").fn_str()), 0);

    Program orvex;
    orvex.start("orvex", dir.file("bin").ToStdString(), dir.file("elsewhere").ToStdString(),
                {"/cars/golf/./n3-tune/x.txt", "ignored"}, dir.path().ToStdString());
    ASSERT_TRUE(orvex.waitForLog("UserDialogManager test END", 30000)) << readFileBytes(orvex.err);

    EXPECT_EQ(linkTarget("/proc/" + std::to_string(orvex.pid) + "/cwd"), prog);
    EXPECT_TRUE(wxFileExists(prog + "/config/gui.cfg"));
    ASSERT_TRUE(wxFileExists(prog + "/logs/filelog.txt"));
    EXPECT_EQ(readFileBytes(prog + "/logs/filelog.txt"), "");
    EXPECT_FALSE(wxFileExists(dir.file("elsewhere/config/orvex.cfg")));
    const std::string log = readFileBytes(orvex.err);
    EXPECT_NE(log.find("MyApp::OnInit() program folder " + prog + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("project golf-n3-tune in /cars/golf/n3-tune"), std::string::npos) << log;

    EXPECT_EQ(orvex.stop(10000), 0) << readFileBytes(orvex.err);
    EXPECT_EQ(readFileBytes(orvex.out), " MyApp::OnExit() ");
    const std::string errors = readFileBytes(orvex.err);
    EXPECT_EQ(errors.find("assert"), std::string::npos) << errors;
    // The default geometry; the toolkit widens the window to its menu bar.
    const std::string gui = readFileBytes(prog + "/config/gui.cfg");
    int width = 0;
    int height = 0;
    const size_t at = gui.find("[layout/maingui]\nx=50\ny=50\n");
    ASSERT_NE(at, std::string::npos) << gui;
    ASSERT_EQ(std::sscanf(gui.c_str() + at, "[layout/maingui]\nx=50\ny=50\nwidth=%d\nheight=%d", &width, &height), 2)
        << gui;
    EXPECT_GE(width, 400);
    EXPECT_EQ(height, 300);
}

// The console at start holds the program's log, nothing from the toolkit:
// no GTK complaint about a window allocated smaller than its menu bar, no
// pixman complaint about a status field of negative height, also under a
// window manager (scripts/test runs this once more under one), where the
// first window was held back until the manager told its frame's size.
TEST(QuietStart, TheConsoleHoldsNoToolkitComplaint)
{
    TempDir dir;
    const std::string prog = programFolder(dir, "Quiet workstation");
    ASSERT_FALSE(prog.empty());

    Program orvex;
    orvex.start(prog + "/orvex", prog, prog, {}, dir.path().ToStdString());
    // Shown, and the unit's first state (none) in its status bar.
    ASSERT_TRUE(orvex.waitForLog("TbTbInputSource::OnECUEvent()", 30000)) << readFileBytes(orvex.err);
    ASSERT_TRUE(gui::pumpUntil([] { return gui::xShownTitled("Quiet workstation"); }, 30000));
    EXPECT_EQ(orvex.stop(10000), 0);
    const std::string errors = readFileBytes(orvex.err);
    for (const char* complaint : {"-CRITICAL **", "-WARNING **", "pixman", "*** BUG ***"}) {
        EXPECT_EQ(errors.find(complaint), std::string::npos) << complaint << " in\n" << errors;
    }
}
