// Raw logs written by the raw logger, converted to text logs on the
// converter's own thread and on the caller's.
#include "RawLogFiles.h"

#include "core/RawToHighLogConverter.h"
#include "core/ThreadStatusListener.h"

#include "support/FileSizeLimit.h"
#include "support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

// Carries a status from the thread that reports it to the test's thread: onThreadStatus() stores
// it under the mutex and wakes wait(). The tests declare it before the converter, so that it
// outlives it.
class StatusRecorder : public ThreadStatusListener
{
public:
    void onThreadStatus(int status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        statuses.push_back(status);
        m_condition.notify_all();
    }
    // The first status, once it has come.
    int wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate lets through at once a status that came before the call. There is no time
        // limit, so a paused converter must be resumed first.
        m_condition.wait(lock, [this] { return !statuses.empty(); });
        return statuses.front();
    }
    // The tests read this without the lock, so only after stop() has returned or the converter is
    // gone.
    std::vector<int> statuses;

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

const char* const kStoppedNote =
    "#partial: the conversion was stopped before the end of the raw log\n";

} // namespace

TEST(RawToHighLogConverter, ThreadConvertsEveryRecordWithNestedExpressions)
{
    TempDir dir;
    auto config = converterDescription(dir);
    ASSERT_NE(config, nullptr);
    // Eight records fill one 512-byte block, so 40 records make five full blocks and no padding.
    const int blocks = 5;
    writeRawLog(dir.file("run.quorlog"), blocks * 8);

    StatusRecorder listener;
    RecordingObserver progress;
    {
        RawToHighLogConverter c(config.get());
        ASSERT_TRUE(c.setInputFile(dir.file("run.quorlog")));
        ASSERT_TRUE(c.setOutputFile(dir.file("run.csv")));
        c.setProgressObserver(&progress);
        c.setListener(&listener);
        ASSERT_TRUE(c.run());
        EXPECT_EQ(listener.wait(), RawToHighLogConverter::DONE);
        // The text log is closed before the listener hears.
        EXPECT_EQ(readFileBytes(dir.file("run.csv")), convertedText(blocks * 8));
        EXPECT_EQ(c.getLineCount(), blocks * 8);
    }
    EXPECT_EQ(listener.statuses.size(), 1u);
    // Progress: the file length each time, from behind the first block to
    // the end of the last one.
    const auto calls = progress.only("notify");
    ASSERT_GE(calls.size(), 2u);
    // One block's length of header and five blocks: 512 * 6 = 3072. The first call reports 1024,
    // the header plus the first block.
    const std::string length = std::to_string(512 * (blocks + 1));
    EXPECT_EQ(calls.front(), "notify " + length + " 1024");
    EXPECT_EQ(calls.back(), "notify " + length + " " + length);
}

// A log closed with its last block partly filled: the text log ends with
// the last recorded frame, not with rows of the block's zero padding.
TEST(RawToHighLogConverter, ATextLogEndsWithTheLastRecordedFrame)
{
    TempDir dir;
    auto config = converterDescription(dir);
    ASSERT_NE(config, nullptr);
    // 11 records leave five of the second block's eight places as padding; 15 leave just one, the
    // nearest a partly filled block comes to a full one.
    for (int records : {8 + 3, 2 * 8 - 1}) {
        writeRawLog(dir.file("part.quorlog"), records);
        StatusRecorder listener;
        RawToHighLogConverter c(config.get());
        ASSERT_TRUE(c.setInputFile(dir.file("part.quorlog")));
        ASSERT_TRUE(c.setOutputFile(dir.file("part.csv")));
        c.setListener(&listener);
        ASSERT_TRUE(c.run());
        EXPECT_EQ(listener.wait(), RawToHighLogConverter::DONE);
        EXPECT_EQ(c.getLineCount(), records);
        const std::string text = readFileBytes(dir.file("part.csv"));
        EXPECT_EQ(text, convertedText(records));
        // The text ends in a newline, so the search starts one character before it. In "a\nbb\n",
        // five characters, it starts at 3, finds the newline at 1, and the last line begins at 2.
        // Records count from 0.
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), converterLine(records - 1, false));
    }
}

TEST(RawToHighLogConverter, PauseHoldsTheNextRecordAndStopEndsWithANote)
{
    TempDir dir;
    auto config = converterDescription(dir);
    writeRawLog(dir.file("run.quorlog"), 24);

    StatusRecorder listener;
    {
        RawToHighLogConverter c(config.get());
        ASSERT_TRUE(c.setInputFile(dir.file("run.quorlog")));
        ASSERT_TRUE(c.setOutputFile(dir.file("run.csv")));
        c.setListener(&listener);
        // Pausing before run() makes the thread park ahead of its first record. Paused afterwards,
        // it might have converted some already, and the line count of 0 would not hold.
        c.pause();
        ASSERT_TRUE(c.run());
        c.setEnable(false, true); // returns once the thread has parked
        EXPECT_TRUE(c.isPaused());
        EXPECT_EQ(c.getLineCount(), 0);
        c.resume();
        EXPECT_EQ(listener.wait(), RawToHighLogConverter::DONE);
    }
    EXPECT_EQ(readFileBytes(dir.file("run.csv")), convertedText(24));

    StatusRecorder stopped;
    {
        RawToHighLogConverter c(config.get());
        ASSERT_TRUE(c.setInputFile(dir.file("run.quorlog")));
        ASSERT_TRUE(c.setOutputFile(dir.file("stopped.csv")));
        c.setListener(&stopped);
        c.pause();
        ASSERT_TRUE(c.run());
        c.setEnable(false, true);
        // Stopped while still parked, so none of the 24 records is converted. The status is
        // compared without wait(): it must have reached the listener by the time stop() returns.
        c.stop();
        EXPECT_EQ(stopped.statuses, std::vector<int>{RawToHighLogConverter::STOPPED});
    }
    EXPECT_EQ(readFileBytes(dir.file("stopped.csv")),
              std::string("#orVEX\nrpm\tmap\ttotal\tgpsLat\t\n") + kStoppedNote);
}

TEST(RawToHighLogConverter, TruncatedLogEndsWithTheReadersErrorAndSaysSo)
{
    TempDir dir;
    auto config = converterDescription(dir);
    const wxString raw = dir.file("cut.quorlog");
    writeRawLog(raw, 16);
    {
        // Append mode keeps the two full blocks of 16 records in front of the tail, and the scope
        // closes the file before the converter opens it.
        std::ofstream out(raw.fn_str(), std::ios::binary | std::ios::app);
        out << std::string(300, '\x07'); // a block cut short
    }
    RawToHighLogConverter c(config.get());
    ASSERT_TRUE(c.setInputFile(raw));
    ASSERT_TRUE(c.setOutputFile(dir.file("cut.csv")));
    EXPECT_EQ(c.convert(), RawToHighLogConverter::TRUNCATED);
    EXPECT_EQ(readFileBytes(dir.file("cut.csv")),
              convertedText(16) +
                  "#partial: the raw log ends inside a data block; the 300 bytes after its last "
                  "complete block are not converted\n");
}

TEST(RawToHighLogConverter, ATextLogThatCannotBeWrittenWholeIsReported)
{
    TempDir dir;
    auto config = converterDescription(dir);
    writeRawLog(dir.file("run.quorlog"), 200);
    RawToHighLogConverter c(config.get());
    ASSERT_TRUE(c.setInputFile(dir.file("run.quorlog")));
    ASSERT_TRUE(c.setOutputFile(dir.file("run.csv")));
    // Set only after the raw log is written: 200 records take a header and 25 blocks, 13312 bytes,
    // well over the limit.
    FileSizeLimit limit(2000); // a full disk
    EXPECT_EQ(c.convert(), RawToHighLogConverter::WRITE_FAILED);
}

TEST(RawToHighLogConverter, RefusesWhatItCannotConvertAndNeverWritesOverItsInput)
{
    TempDir dir;
    auto config = converterDescription(dir);
    const wxString raw = dir.file("run.quorlog");
    writeRawLog(raw, 8);
    const std::string rawBytes = readFileBytes(raw);
    std::string header = "#Quor Log Header, 512 byte\nBlockSize=512\n";
    header.resize(512, '\0');

    struct InputCase
    {
        wxString path;
        int code;
        const char* why;
    };
    // Code -1 has two reasons, told apart by the text: no file, and one under 512 bytes although
    // it has a BlockSize line. The 600 bytes of 'x' are long enough for a header but lack that
    // key; the last file has it, and a block, but no DataLength.
    const InputCase inputs[] = {
        {dir.file("missing.quorlog"), -1, "cannot be read"},
        {dir.write("short.quorlog", "BlockSize=512\n"), -1, "shorter than a raw log header"},
        {dir.write("notes.txt", std::string(600, 'x')), -10, "\"BlockSize\""},
        {dir.write("nolength.quorlog", header + std::string(512, '\0')), -11, "\"DataLength\""},
    };
    for (const InputCase& k : inputs) {
        RawToHighLogConverter c(config.get());
        EXPECT_FALSE(c.setInputFile(k.path)) << k.path;
        EXPECT_EQ(c.getInputError(), k.code) << k.path;
        EXPECT_TRUE(c.getError().Contains(k.why)) << c.getError();
        // A refused input leaves the converter without one, so the output is refused too and no
        // file may be created.
        EXPECT_FALSE(c.setOutputFile(dir.file("out.csv")));
        EXPECT_EQ(c.convert(), RawToHighLogConverter::NOT_READY);
    }
    EXPECT_FALSE(wxFileExists(dir.file("out.csv")));

    ASSERT_EQ(::symlink(raw.fn_str(), dir.file("link.csv").fn_str()), 0);
    // The first three lead to the input itself, so comparing path strings would not be enough to
    // spot it. The last is refused because its folder does not exist.
    const wxString outputs[] = {raw, dir.path() + "/./run.quorlog", dir.file("link.csv"),
                                dir.file("no/such/dir/run.csv")};
    for (const wxString& out : outputs) {
        RawToHighLogConverter c(config.get());
        ASSERT_TRUE(c.setInputFile(raw));
        EXPECT_FALSE(c.setOutputFile(out)) << out;
        EXPECT_FALSE(c.getError().empty());
    }
    EXPECT_EQ(readFileBytes(raw), rawBytes) << "the raw log is untouched";
}

TEST(RawToHighLogConverter, OutputPathRule)
{
    struct Case
    {
        const char* input;
        const char* dir;
        const char* ext;
        const char* expected;
    };
    // Only the last extension is replaced, so a.b.quorlog keeps its a.b. A folder's trailing slash
    // is not doubled, an empty extension drops the dot as well, and an empty folder means the
    // input's own.
    const Case cases[] = {
        {"/in/x.quorlog", "/out", "csv", "/out/x.csv"},
        {"/in/a.b.quorlog", "/out", "csv", "/out/a.b.csv"},
        {"/in/x.quorlog", "/out/", "csv", "/out/x.csv"},
        {"/in/x.quorlog", "/out", "", "/out/x"},
        {"/in/x.quorlog", "", "txt", "/in/x.txt"},
        {"/in/x", "/", "csv", "/x.csv"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RawToHighLogConverter::outputPath(k.input, k.dir, k.ext), k.expected) << k.input;
    }
}
