// The memory-card commands and download against the simulated N3 in its
// menu.
#include "SimMemoryCard.h"
#include "SimTranscript.h"
#include "base/DirHelper.h"
#include "base/ObserverBase.h"
#include "core/MMCLogger.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int FAST = 115200;

struct CardLine : SimLine
{
    explicit CardLine(int baud = FAST) : SimLine(DEVICE_N3, STATE_MENU, baud, baud) { dir.makeProgramFolder(); }

    SimMemoryCard& card() { return unit.memoryCard(); }
    wxArrayString files() const
    {
        return DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "N3-MMClog*.quorlog", wxDIR_FILES);
    }

    TempDir dir;
};

// Cancels the download (update(0) back to the logger) at the given call.
class CancelAt : public ObserverBase
{
public:
    CancelAt(MMCLogger& logger, int call) : m_logger(logger), m_call(call) {}
    void update(int) override
    {
        if (++m_calls == m_call) {
            m_logger.update(0);
        }
    }
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    MMCLogger& m_logger;
    int m_call;
    int m_calls = 0;
};

std::vector<unsigned char> block(int fill, int lengthByte)
{
    std::vector<unsigned char> b(SimMemoryCard::BLOCK_SIZE, static_cast<unsigned char>(fill));
    b[SimMemoryCard::LENGTH_BYTE] = static_cast<unsigned char>(lengthByte);
    return b;
}

} // namespace

TEST(MMCLogger, CommandsReachTheCard)
{
    CardLine line;
    MMCLogger logger(line.port.get());
    logger.start();
    ASSERT_TRUE(waitFor([&] { return line.card().isRecording(); }));
    EXPECT_TRUE(logger.isRecording());
    line.card().appendFrames(20);
    logger.stop();
    ASSERT_TRUE(waitFor([&] { return !line.card().isRecording(); }));
    EXPECT_FALSE(logger.isRecording());
    EXPECT_EQ(line.card().blockCount(), 3); // 9 frames a block, the last one closed at the stop
    logger.erase();
    EXPECT_TRUE(waitFor([&] { return line.card().blockCount() == 0; }));

    unsigned char buffer[MMCLogger::REPLY_SIZE + 2];
    EXPECT_TRUE(logger.getEcuMMCLog(26, buffer, MMCLogger::REPLY_SIZE));
    EXPECT_EQ(line.unit.transcript().commands().back(), "msg00001A");
    EXPECT_FALSE(MMCLogger::isValidBlock(buffer, MMCLogger::VALID_BYTES));
}

// A status reply held back by a USB adapter is still the status; one later
// than any wait costs the next block read a retry or two, and no block is
// spoiled.
TEST(MMCLogger, LateStatusRepliesDoNotReachTheBlocks)
{
    CardLine line;
    MMCLogger logger(line.port.get());
    line.card().startRecording();
    SimFaults late;
    late.lateMs = 40;
    line.unit.setFaults(late);
    EXPECT_TRUE(logger.isRecording());
    line.card().stopRecording();
    line.card().erase();
    line.card().setBlock(0, block(0x11, 56));
    line.card().setBlock(1, block(0x22, 56));
    unsigned char buffer[MMCLogger::REPLY_SIZE + 2];
    ASSERT_TRUE(logger.getEcuMMCLog(1, buffer, MMCLogger::REPLY_SIZE));
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + MMCLogger::BLOCK_SIZE), line.card().block(1));

    late.lateMs = 400;
    line.unit.setFaults(late);
    EXPECT_FALSE(logger.isRecording());
    wxString file;
    {
        RTDataRawLogger raw;
        ASSERT_EQ(logger.save(&raw), MMCLogger::DONE) << logger.getMessage();
        file = raw.getFileName();
    }
    EXPECT_LE(line.card().requests(0), 3);
    const std::string bytes = readFileBytes(file);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(RawLogHelper::HEADER_SIZE + 2 * 512));
    for (int i = 0; i < 2; ++i) {
        const std::vector<unsigned char> expected = line.card().block(i);
        EXPECT_EQ(bytes.substr(static_cast<size_t>(RawLogHelper::HEADER_SIZE + i * 512), 512),
                  std::string(expected.begin(), expected.end()))
            << "block " << i;
    }
}

TEST(MMCLogger, Downloads)
{
    struct Case
    {
        const char* name;
        std::function<void(SimUnit&)> card;
        int result;
        int blocksInFile; // -1: no file written
        int badBlock;     // and how often it was asked for
        int requests;
        int cancelAtCall = 0;
    };
    const auto recorded = [](int frames) {
        return [frames](SimUnit& u) {
            u.memoryCard().startRecording();
            u.memoryCard().appendFrames(frames);
            u.memoryCard().stopRecording();
        };
    };
    const auto failing = [recorded](int times, int block = 1) {
        return [recorded, times, block](SimUnit& u) {
            recorded(27)(u);
            SimCardFaults f;
            f.badBlock = block;
            f.badReplies = times;
            u.memoryCard().setFaults(f);
        };
    };
    const Case cases[] = {
        {"three blocks, block 0 asked for once", recorded(27), MMCLogger::DONE, 3, 0, 1},
        {"an empty card", [](SimUnit&) {}, MMCLogger::NO_LOG, -1, 0, 1},
        {"record length 0", [](SimUnit& u) { u.memoryCard().setBlock(0, block(0x11, 0)); },
         MMCLogger::BAD_RECORD_LENGTH, -1, 0, 1},
        {"record length 243", [](SimUnit& u) { u.memoryCard().setBlock(0, block(0x11, 243)); },
         MMCLogger::BAD_RECORD_LENGTH, -1, 0, 1},
        // Block 0 counts once blocks 1 and 2 came whole right after it:
        // block 1 failing, it is never proven and nothing is written.
        {"block 1 short three times", failing(3), MMCLogger::DONE, 3, 1, 4},
        {"block 1 always short", failing(-1), MMCLogger::BLOCK_FAILED, -1, 1, MMCLogger::RETRIES + 1},
        {"replies of 516 bytes",
         [](SimUnit& u) {
             u.memoryCard().setBlock(0, block(0x11, 56));
             SimFaults f;
             f.longBy = 2;
             u.setFaults(f);
         },
         MMCLogger::BLOCK_FAILED, -1, 0, MMCLogger::RETRIES + 1},
        {"0xFF up to byte 495 is an empty block",
         [](SimUnit& u) {
             u.memoryCard().setBlock(0, block(0x11, 56));
             std::vector<unsigned char> tail = block(0xFF, 56);
             tail[496] = 0x12;
             u.memoryCard().setBlock(1, tail);
         },
         // The empty block is asked twice: once more to show block 0 whole.
         MMCLogger::DONE, 1, 1, 2},
        {"cancelled while block 3 fails", failing(-1, 3), MMCLogger::CANCELLED, 1, 3, 2, 5},
    };
    for (const Case& c : cases) {
        CardLine line;
        c.card(line.unit);
        LogCapture log;
        MMCLogger logger(line.port.get());
        CancelAt cancel(logger, c.cancelAtCall);
        logger.addObserver(&cancel);
        wxString file;
        {
            RTDataRawLogger raw;
            EXPECT_EQ(logger.save(&raw), c.result) << c.name << ": " << logger.getMessage();
            file = raw.getFileName();
        }
        EXPECT_FALSE(logger.getMessage().empty()) << c.name;
        EXPECT_EQ(line.card().requests(c.badBlock), c.requests) << c.name;
        if (c.blocksInFile < 0) {
            EXPECT_EQ(line.files().size(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(line.files().size(), 1u) << c.name;
        const std::string bytes = readFileBytes(file);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(RawLogHelper::HEADER_SIZE + c.blocksInFile * 512)) << c.name;
        EXPECT_NE(bytes.find("DataLength=56\n"), std::string::npos) << c.name;
        for (int i = 0; i < c.blocksInFile; ++i) {
            const std::vector<unsigned char> expected = line.card().block(i);
            EXPECT_EQ(bytes.substr(static_cast<size_t>(RawLogHelper::HEADER_SIZE + i * 512), 512),
                      std::string(expected.begin(), expected.end()))
                << c.name << " block " << i;
        }
        EXPECT_EQ(log.contains("isAborted:1"), c.result == MMCLogger::CANCELLED) << c.name;
    }
}

// A unit that pauses inside its block replies, as long as a read's whole
// time-out and beyond: the rest of a paused block and the start of the
// next add up to a reply's length, and such a block must never be written.
// The download writes exactly the card's blocks, or stops with its message
// and writes only whole blocks.
TEST(MMCLogger, BlocksOfAUnitPausingInsideThemAreNeverSpliced)
{
    for (const int rate : {9600, FAST}) {
        for (const int pauseMs : {40, 90, 120, 300, 400, 700}) {
            const std::string name = std::to_string(rate) + " baud, " + std::to_string(pauseMs) + " ms";
            CardLine line(rate);
            line.card().startRecording();
            line.card().appendFrames(9);
            line.card().stopRecording();
            ASSERT_EQ(line.card().blockCount(), 1) << name;
            SimFaults pause;
            pause.pauseAfter = 20;
            pause.pauseMs = pauseMs;
            line.unit.setFaults(pause);
            MMCLogger logger(line.port.get());
            // A download that would never end is stopped.
            CancelAt watchdog(logger, 20);
            logger.addObserver(&watchdog);
            wxString file;
            int result;
            {
                RTDataRawLogger raw;
                result = logger.save(&raw);
                file = raw.getFileName();
            }
            ASSERT_TRUE(result == MMCLogger::DONE || result == MMCLogger::BLOCK_FAILED)
                << name << ": " << result << " " << logger.getMessage();
            if (result == MMCLogger::BLOCK_FAILED) {
                EXPECT_TRUE(logger.getMessage().Contains("stopped") || logger.getMessage().Contains("no file"))
                    << name << ": " << logger.getMessage();
            }
            const int blocks = result == MMCLogger::DONE ? 1 : logger.getBlocksWritten();
            EXPECT_EQ(logger.getBlocksWritten(), blocks) << name;
            if (line.files().empty()) {
                EXPECT_EQ(blocks, 0) << name;
                continue;
            }
            const std::string bytes = readFileBytes(file);
            ASSERT_EQ(bytes.size(), static_cast<size_t>(RawLogHelper::HEADER_SIZE + blocks * 512)) << name;
            for (int i = 0; i < blocks; ++i) {
                const std::vector<unsigned char> expected = line.card().block(i);
                EXPECT_EQ(bytes.substr(static_cast<size_t>(RawLogHelper::HEADER_SIZE + i * 512), 512),
                          std::string(expected.begin(), expected.end()))
                    << name << " block " << i;
            }
        }
    }
}

// Start and Stop are confirmed by the card's status; a unit that does not
// answer is said so, after the command went out twice.
TEST(MMCLogger, StartAndStopAreConfirmedByTheCardsStatus)
{
    CardLine line;
    MMCLogger logger(line.port.get());
    EXPECT_TRUE(logger.start());
    EXPECT_TRUE(line.card().isRecording());
    EXPECT_EQ(logger.recordingStatus(), 1);
    EXPECT_TRUE(logger.stop());
    EXPECT_FALSE(line.card().isRecording());
    EXPECT_EQ(logger.recordingStatus(), 0);

    SimFaults silent;
    silent.silent = true;
    line.unit.setFaults(silent);
    line.unit.transcript().clear();
    EXPECT_FALSE(logger.start());
    EXPECT_TRUE(logger.getMessage().Contains("did not answer")) << logger.getMessage();
    // The silent unit discards what it takes in: the command and one
    // status query. A card that does not tell may have taken the command,
    // so it is not sent again.
    EXPECT_EQ(line.unit.transcript().joined(SimTranscript::DISCARDED), "msemss");
}

// Status replies late by far more than their line time (a busy unit, a
// USB adapter) still confirm Start and Stop: each command reaches the card
// once, and the confirmation is the reply to the query after it.
TEST(MMCLogger, LateStatusRepliesConfirmStartAndStopSentOnce)
{
    CardLine line(9600);
    MMCLogger logger(line.port.get());
    for (const int lateMs : {200, 700}) {
        SimFaults late;
        late.lateMs = lateMs;
        line.unit.setFaults(late);
        line.unit.transcript().clear();
        EXPECT_TRUE(logger.start()) << lateMs << ": " << logger.getMessage();
        EXPECT_TRUE(line.card().isRecording()) << lateMs;
        EXPECT_TRUE(logger.stop()) << lateMs << ": " << logger.getMessage();
        EXPECT_FALSE(line.card().isRecording()) << lateMs;
        EXPECT_EQ(line.unit.transcript().commands(), (std::vector<std::string>{"mse", "mss", "msd", "mss"}))
            << lateMs << " ms late";
    }
    // A card that says it did not take the command gets it once more.
    line.unit.setFaults(SimFaults());
    line.unit.removeCommand(STATE_MENU, "mse");
    line.unit.transcript().clear();
    EXPECT_FALSE(logger.start());
    EXPECT_TRUE(logger.getMessage().Contains("did not start")) << logger.getMessage();
    const std::string taken =
        line.unit.transcript().joined(SimTranscript::RECEIVED) + line.unit.transcript().joined(SimTranscript::DISCARDED);
    size_t sent = 0;
    for (size_t at = taken.find("mse"); at != std::string::npos; at = taken.find("mse", at + 1)) {
        ++sent;
    }
    EXPECT_EQ(sent, 2u) << taken;
}

// A card that is still recording is not read: the download would chase
// the blocks it keeps writing.
TEST(MMCLogger, ARecordingCardIsNotRead)
{
    CardLine line;
    line.card().startRecording();
    line.card().appendFrames(30);
    MMCLogger logger(line.port.get());
    {
        RTDataRawLogger raw;
        EXPECT_EQ(logger.save(&raw), MMCLogger::RECORDING);
    }
    EXPECT_TRUE(logger.getMessage().Contains("still recording")) << logger.getMessage();
    EXPECT_EQ(line.card().requests(0), 0);
    EXPECT_EQ(line.files().size(), 0u);
    EXPECT_TRUE(line.card().isRecording());
}

// A card that stops answering ends the download after two requests of the
// block it left unanswered (no ten retries, each waiting out the line);
// the file holds the blocks read before it that two whole blocks followed.
TEST(MMCLogger, ACardThatStopsAnsweringEndsTheDownloadAtOnce)
{
    for (const int silentFrom : {0, 3}) {
        CardLine line;
        line.card().startRecording();
        line.card().appendFrames(40);
        line.card().stopRecording();
        SimCardFaults faults;
        faults.silentFrom = silentFrom;
        line.card().setFaults(faults);
        MMCLogger logger(line.port.get());
        wxString file;
        {
            RTDataRawLogger raw;
            EXPECT_EQ(logger.save(&raw), MMCLogger::BLOCK_FAILED) << silentFrom;
            file = raw.getFileName();
        }
        EXPECT_EQ(line.card().requests(silentFrom), MMCLogger::SILENT_REPLIES) << silentFrom;
        EXPECT_EQ(line.card().requests(silentFrom + 1), 0) << silentFrom;
        EXPECT_TRUE(logger.getMessage().StartsWith(wxString::Format(
            "The memory card stopped answering at block %d", silentFrom)))
            << logger.getMessage();
        if (silentFrom == 0) {
            EXPECT_EQ(line.files().size(), 0u);
            continue;
        }
        EXPECT_TRUE(logger.getMessage().EndsWith("read before it:\n" + file)) << logger.getMessage();
        EXPECT_EQ(readFileBytes(file).size(),
                  static_cast<size_t>(RawLogHelper::HEADER_SIZE + (silentFrom - 2) * 512));
    }
}
