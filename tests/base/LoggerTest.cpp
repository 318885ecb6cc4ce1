/*
 * Follows log lines from their formatting to the places they can go: a capturing sink, an
 * installed target or standard error. A line is a time stamp, a word for some levels, then the
 * message; many checks compare only the end, because the stamp depends on the clock. Sink and
 * target are settings of the logger as a whole, so what one test installs would act on later ones
 * unless it is replaced or taken back.
 */
#include "base/Logger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <string>

TEST(Logger, LevelsChooseTheLineForm)
{
    const wxDateTime t(1, wxDateTime::Jan, 2020, 9, 5, 3);
    struct Case
    {
        int level;
        const char* expected;
    } cases[] = {
        {0, "09:05:03: text"},          {1, "09:05:03: Warning: text"},
        {2, "09:05:03: Error: text"},   {3, "09:05:03: text"},
        {-1, "09:05:03: text"},
    };
    // Levels 1 and 2 add a word; others, including the out-of-range -1 and 3, print the bare text
    // and are not rejected.
    for (const auto& c : cases) {
        EXPECT_EQ(Logger::formatLine(c.level, "text", t), c.expected) << c.level;
    }
}

TEST(Logger, TextIsWrittenLiterallyAndFormatsAreTypeSafe)
{
    LogCapture log;
    // logText does no formatting, so its percent signs survive. log does format: "50%%" becomes
    // "50%", but a "%s" inside an argument is not expanded again.
    Logger::logText(0, "100%s done %d");
    Logger::log(1, "key %s value %d", wxString("a%sb"), 7);
    Logger::log(2, "plain 50%% done");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].EndsWith(": 100%s done %d"));
    EXPECT_TRUE(lines[1].EndsWith(": Warning: key a%sb value 7"));
    EXPECT_TRUE(lines[2].EndsWith(": Error: plain 50% done"));
}

TEST(Logger, TimedTextCarriesThreeMillisecondDigits)
{
    // The last argument is the milliseconds: 7 must be padded to "007" so that the stamp keeps its
    // width.
    wxDateTime t(1, wxDateTime::Jan, 2020, 12, 0, 0, 7);
    EXPECT_EQ(Logger::millisecondStamp(t), "007");
    t.SetMillisecond(999);
    EXPECT_EQ(Logger::millisecondStamp(t), "999");

    LogCapture log;
    Logger::logTimed(0, "tick");
    ASSERT_EQ(log.lines().size(), 1u);
    const wxString line = log.lines()[0];
    // The first space ends the time stamp, leaving for example "123tick": three digits and four
    // letters, which makes 7.
    const wxString tail = line.AfterFirst(' ');
    ASSERT_EQ(tail.length(), 7u);
    EXPECT_TRUE(tail.Mid(0, 3).IsNumber());
    EXPECT_EQ(tail.Mid(3), "tick");
}

TEST(Logger, NulBytesAreShownNotCut)
{
    // The explicit length keeps the NUL and what follows it; without it the literal would end at
    // "ab". The log shows the NUL as a backslash and a zero.
    const wxString withNul("ab\0cd", 5);
    LogCapture log;
    Logger::logText(0, withNul);
    Logger::log(1, "reply %s end", withNul);
    Logger::log(0, "bytes %s end", std::string("x\0y", 3));
    Logger::log(0, withNul);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].EndsWith(": ab\\0cd")) << lines[0];
    EXPECT_TRUE(lines[1].EndsWith(": Warning: reply ab\\0cd end")) << lines[1];
    EXPECT_TRUE(lines[2].EndsWith(": bytes x\\0y end")) << lines[2];
    EXPECT_TRUE(lines[3].EndsWith(": ab\\0cd")) << lines[3];
}

// The stamp is formatted once a second and reused: every line still
// carries the second it was written in.
TEST(Logger, LinesCarryTheCurrentSecond)
{
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // The second may change while the line is being written, so a stamp matching the clock
        // either just before or just after is accepted.
        const wxString before = wxDateTime::Now().Format("%H:%M:%S: ");
        Logger::logText(0, "tick");
        const wxString after = wxDateTime::Now().Format("%H:%M:%S: ");
        const wxString line = log.lines().back();
        EXPECT_TRUE(line == before + "tick" || line == after + "tick") << line;
        // Two pauses put at least 1.2 seconds between the first and third lines, so the second
        // must change at least once and a stamp reused for too long is caught.
        wxMilliSleep(600);
    }
}

TEST(Logger, NullSinkDropsLinesUntilASinkIsSet)
{
    Logger::setNullSink();
    Logger::log(0, "dropped %d", 1);
    Logger::logText(2, "dropped");
    LogCapture log;
    Logger::logText(0, "kept");
    // One line, not three: what the null sink dropped is not held back for the next sink.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].EndsWith(": kept"));
}

// Two threads writing to the real standard error: every line arrives whole.
TEST(Logger, ThreadsNeverInterleaveLines)
{
    TempDir dir;
    const wxString path = dir.file("stderr.txt");
    fflush(stderr);
    // Keeps a copy of the real standard error, because descriptor 2 is about to be pointed at the
    // file. Flushing beforehand keeps earlier buffered text out of that file.
    const int saved = dup(2);
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    dup2(fd, 2);
    close(fd);

    auto writer = [](const char* who) {
        for (int i = 0; i < 2000; ++i) {
            Logger::log(0, "%s line %d with a tail that is long enough to be split", who, i);
        }
    };
    std::thread a(writer, "AAAA");
    std::thread b(writer, "BBBB");
    a.join();
    b.join();
    fflush(stderr);
    // Restored only after both writers have finished and the buffer is flushed; any sooner and
    // late lines would miss the file.
    dup2(saved, 2);
    close(saved);

    const std::string all = readFileBytes(path);
    wxStringTokenizer tk(wxString::FromUTF8(all.c_str()), "\n");
    int count = 0;
    while (tk.HasMoreTokens()) {
        const wxString line = tk.GetNextToken();
        ++count;
        ASSERT_TRUE(line.Matches("??:??:??: ???? line * with a tail that is long enough to be split"))
            << line;
    }
    // Two writers of 2000 lines each. The pattern checks the shape of each line, while the count
    // catches lost or merged ones.
    EXPECT_EQ(count, 4000);
}

// A log window's target replaces standard error while it is active; a line
// it refuses goes to standard error after all, and a sink sees every line.
TEST(Logger, ActiveTargetTakesLines)
{
    struct Window : Logger::Target {
        std::vector<wxString> lines;
        bool open = true;
        // The return value tells the logger whether the line was taken; false sends it on to
        // standard error.
        bool write(const wxString& line) override
        {
            if (open) {
                lines.push_back(line);
            }
            return open;
        }
    };
    auto window = std::make_shared<Window>();
    // setTarget returns the target it replaces: null here as none was set, and the window itself
    // when it is cleared at the end.
    EXPECT_EQ(Logger::setTarget(window), nullptr);
    testing::internal::CaptureStderr();
    Logger::logText(0, "to the window");
    window->open = false;
    Logger::logText(1, "back to stderr");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(window->lines.size(), 1u);
    EXPECT_TRUE(window->lines[0].EndsWith(": to the window"));
    EXPECT_EQ(err.find("to the window"), std::string::npos);
    EXPECT_NE(err.find(": Warning: back to stderr\n"), std::string::npos);
    {
        LogCapture log;
        window->open = true;
        Logger::logText(0, "seen by both");
        EXPECT_TRUE(log.contains("seen by both"));
        EXPECT_TRUE(window->lines.back().EndsWith(": seen by both"));
    }
    EXPECT_EQ(Logger::setTarget(nullptr), window);
    EXPECT_EQ(Logger::target(), nullptr);
}
