// quorsim as a user starts it: one command, a device to connect to and a
// stable link to it, gone again when the program is stopped.
#include "base/SerialConfig.h"
#include "link/SerialPortHandler.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string QUORSIM = std::string(ORVEX_TEST_PROGRAM_DIR) + "/quorsim";

// quorsim started with its standard output on a pipe; pid 0 when it
// could not start.
struct Started
{
    // The caller has to reap pid with waitpid and close out; nothing here does it on destruction.
    pid_t pid = 0;
    FILE* out = nullptr;
};

// args is a copy because the program path is put in front of it and posix_spawn wants non-const
// char pointers. Those pointers lead into the strings, so args must not change once argv is
// filled.
Started startQuorsim(std::vector<std::string> args)
{
    Started started;
    int out[2];
    if (::pipe(out) != 0) {
        return started;
    }
    args.insert(args.begin(), QUORSIM);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // A failed spawn may leave anything in pid, so 0 is put back as the mark that callers test.
    if (posix_spawn(&started.pid, QUORSIM.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        started.pid = 0;
    }
    // The parent's write end is closed too; otherwise the pipe would not reach end of file when
    // the child exits, and a reader would hang.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    started.out = ::fdopen(out[0], "r");
    return started;
}

// The banner's lines up to and including the one holding the marker.
std::string readBannerTo(FILE* banner, const std::string& marker)
{
    // The marker is looked for before each read, so once it is there no further read can block on
    // a running unit with nothing more to print. End of file ends the loop as well, and the text
    // then lacks the marker.
    std::string text;
    char line[256];
    while (text.find(marker) == std::string::npos && std::fgets(line, sizeof(line), banner)) {
        text += line;
    }
    return text;
}

} // namespace

TEST(Quorsim, RunsAUnitOnAStableLink)
{
    TempDir dir;
    const std::string link = std::string(dir.file("ecu").utf8_str());
    const std::string gpsLink = std::string(dir.file("gps").utf8_str());
    const Started sim =
        startQuorsim({"--device", "tirel", "--state", "menu", "--link", link, "--gps", "fix", "--gps-link", gpsLink});
    ASSERT_NE(sim.pid, 0);
    const pid_t pid = sim.pid;
    FILE* banner = sim.out;

    // The banner names the device and the link.
    std::string text = readBannerTo(banner, "under [gps]");
    EXPECT_NE(text.find("device: /dev/pts/"), std::string::npos) << text;
    EXPECT_NE(text.find("link:   " + link), std::string::npos) << text;
    EXPECT_NE(text.find("Set port=" + link), std::string::npos) << text;
    EXPECT_NE(text.find("set port=" + gpsLink + " under [gps]"), std::string::npos) << text;
    // Its configuration is the sample beside it.
    EXPECT_NE(text.find("configuration from " + std::string(ORVEX_TEST_PROGRAM_DIR) + "/config (42 bytes)"),
              std::string::npos)
        << text;

    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the device behind it.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    SerialConfig config;
    config.setPort(wxString::FromUTF8(link.c_str()));
    config.setBaudrate(19200);
    {
        SerialPortHandler port(&config);
        port.sendCommand("mxc");
        unsigned char reply[64] = {};
        // 11 is the length of the whole reply: 8 letters, the x and 2 bytes of line end.
        EXPECT_EQ(port.read(reply, 11, 64), 11);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 11), "MenuPingx\r\n");
    }

    // The GPS receiver beside it sends its sentences at 9600 baud.
    config.setPort(wxString::FromUTF8(gpsLink.c_str()));
    config.setBaudrate(9600);
    {
        SerialPortHandler gps(&config);
        std::string sentences;
        unsigned char byte = 0;
        // Reading may start in the middle of a sentence, so bytes are dropped until the first '$'.
        // The loop ends at the first '*' or after 400 tries, counting those that brought nothing,
        // so the position has to be in the first whole sentence.
        for (int i = 0; i < 400 && sentences.find("*") == std::string::npos; ++i) {
            if (gps.read(&byte, 1) == 1 && (byte == '$' || !sentences.empty())) {
                sentences.push_back(static_cast<char>(byte));
            }
        }
        EXPECT_NE(sentences.find(",4807.0380,N,01131.0020,E,"), std::string::npos) << sentences;
    }

    ::kill(pid, SIGTERM);
    // The unit is waited for before the links are checked, so that its cleanup is over by then.
    // WIFEXITED holds only for a normal exit; death by the signal itself would fail here.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link goes with the unit";
    EXPECT_NE(::lstat(gpsLink.c_str(), &st), 0);
    // Kept open until now, as a late write to a pipe without a reader would raise SIGPIPE in the
    // unit.
    std::fclose(banner);
}

TEST(Quorsim, RefusesAConfigurationFolderItCannotRead)
{
    TempDir dir;
    const std::string program = std::string(ORVEX_TEST_PROGRAM_DIR) + "/quorsim";
    const std::string missing = std::string(dir.file("none").utf8_str());
    // The message is expected on standard error, so descriptor 2 goes to the pipe here, where
    // startQuorsim redirects descriptor 1.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const char* argv[] = {program.c_str(), "--link", "", "--config", missing.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    FILE* errors = ::fdopen(err[0], "r");
    std::string text;
    char line[256];
    // Reads to end of file before waitpid: a child blocked on a full pipe would never exit.
    while (std::fgets(line, sizeof(line), errors)) {
        text += line;
    }
    std::fclose(errors);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(text.find("cannot read " + missing + "/global.h"), std::string::npos) << text;
}

TEST(Quorsim, AnswersTheTuningPagesOfItsDescriptionSeededFromTheTuningFiles)
{
    TempDir dir;
    const std::string link = std::string(dir.file("ecu").utf8_str());
    const std::string ini = std::string(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini";
    const Started sim = startQuorsim({"--device", "n3", "--state", "runtime", "--link", link, "--ini", ini});
    ASSERT_NE(sim.pid, 0);
    const pid_t pid = sim.pid;
    FILE* banner = sim.out;
    const std::string text = readBannerTo(banner, "Set port=");
    EXPECT_NE(text.find("5 tuning pages as " + ini), std::string::npos) << text;

    SerialConfig config;
    config.setPort(wxString::FromUTF8(link.c_str()));
    config.setBaudrate(9600);
    {
        SerialPortHandler port(&config);
        // Old input is thrown away first so that the reply starts with byte 0 of the page. The
        // buffer has 66 bytes, 2 more than the page, so a reply that is too long can show in the
        // size check; a failed read gives an empty string.
        auto page4 = [&] {
            port.flushInput();
            port.sendCommand("V4");
            std::string reply(66, '\0');
            const int n = port.read(reinterpret_cast<unsigned char*>(&reply[0]), 64, 66);
            reply.resize(n > 0 ? static_cast<size_t>(n) : 0);
            return reply;
        };
        // The rpm bins (r) at 0 and the MAP bins (k) at 16, as tables.txt holds them.
        const std::string bins = page4();
        ASSERT_EQ(bins.size(), 64u);
        EXPECT_EQ(bins.substr(0, 4), std::string("\x05\x08\x0A\x0D"));
        EXPECT_EQ(bins.substr(16, 4), std::string("\x0A\x0F\x14\x19"));
        // A value write to offset 2 of page 4 changes that byte only.
        const unsigned char write[] = {'Z', 2, 0x99};
        port.SendString(write, 3);
        // Byte 2 goes from 0x0A to 0x99; comparing the whole page shows that the other 63 bytes
        // stayed.
        std::string expected = bins;
        expected[2] = '\x99';
        EXPECT_EQ(page4(), expected);
    }

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::fclose(banner);
}
