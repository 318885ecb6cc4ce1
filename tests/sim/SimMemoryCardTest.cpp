// The simulated N3's memory card: recording in raw-log blocks, the block
// replies and the commands of the menu.
#include "SimFrameGenerator.h"
#include "SimMemoryCard.h"
#include "SimUnit.h"
#include "link/EcuIds.h"
#include "support/SimLine.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SimMemoryCard, RecordsFramesInRawLogBlocksWhileOn)
{
    SimUnit unit;
    SimMemoryCard& card = unit.memoryCard();
    card.startRecording();
    std::this_thread::sleep_for(SimMemoryCard::RECORD_INTERVAL * 12);
    card.stopRecording();
    // About a frame per interval: one full block of 9 and the rest closed
    // at the stop.
    ASSERT_EQ(card.blockCount(), 2);
    const std::vector<unsigned char> first = card.block(0);
    const std::string frame0 = SimFrameGenerator().frame(0, 56);
    const std::string frame8 = SimFrameGenerator().frame(8, 56);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 56), frame0);
    EXPECT_EQ(std::string(first.begin() + 8 * 56, first.begin() + 9 * 56), frame8);
    EXPECT_EQ(first[SimMemoryCard::LENGTH_BYTE], 56);
    EXPECT_EQ(first[SimMemoryCard::BLOCK_SIZE - 1], 0x0A);
    // Nothing grows while it is off; an unwritten block reads 0xFF.
    std::this_thread::sleep_for(SimMemoryCard::RECORD_INTERVAL * 3);
    EXPECT_EQ(card.blockCount(), 2);
    EXPECT_EQ(card.block(5), std::vector<unsigned char>(SimMemoryCard::BLOCK_SIZE, 0xFF));
}

TEST(SimMemoryCard, AnswersItsCommandsInTheMenuOnly)
{
    SimLine line(DEVICE_N3, STATE_MENU, 115200, 115200);
    SimMemoryCard& card = line.unit.memoryCard();
    card.setBlock(1, std::vector<unsigned char>(SimMemoryCard::BLOCK_SIZE, 0x21));
    line.port->sendCommand("mss");
    EXPECT_EQ(line.readText(3), "0\r\n");
    line.port->sendCommand("msg000001");
    const std::string reply = line.readText(SimMemoryCard::REPLY_SIZE);
    ASSERT_EQ(reply.size(), static_cast<size_t>(SimMemoryCard::REPLY_SIZE));
    EXPECT_EQ(reply.substr(0, SimMemoryCard::BLOCK_SIZE), std::string(SimMemoryCard::BLOCK_SIZE, '\x21'));
    EXPECT_EQ(reply.substr(SimMemoryCard::BLOCK_SIZE), std::string("\x42\x00", 2)); // 512 x 0x21
    line.port->sendCommand("mse");
    line.port->sendCommand("mss");
    EXPECT_EQ(line.readText(3), "1\r\n");
    line.port->sendCommand("msc");
    line.port->sendCommand("mss");
    EXPECT_EQ(line.readText(3), "1\r\n");
    EXPECT_EQ(card.blockCount(), 0);

    // In the runtime state the commands mean nothing.
    line.unit.setState(STATE_RUNTIME);
    line.port->sendCommand("msg000001");
    EXPECT_EQ(line.readText(SimMemoryCard::REPLY_SIZE, SimLine::QUIET_ROOM), "");
}
