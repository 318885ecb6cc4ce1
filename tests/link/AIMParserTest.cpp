/*
 * Feeds AIMParser five-byte packets, first byte by byte and then as whole blocks, and checks each
 * return code. A packet is a channel, the marker 0xA3, a value with its high byte first, and the
 * low byte of the sum of those four. Each table case gets a new parser, so no half-read packet
 * carries over.
 */
#include "link/AIMParser.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AIMParser, FeedsPacketsByteByByte)
{
    const struct
    {
        std::vector<unsigned char> bytes;
        // 5 marks a complete packet, 6 a wrong checksum: 0x11 + 0xA3 + 0x01 + 0x02 = 0xB7, so a
        // final 0xB8 gives 6.
        std::vector<int> results;
    } cases[] = {
        {{0x11, 0xA3, 0x01, 0x02, 0xB7}, {0, 2, 3, 4, 5}},
        // A bad checksum, then the next packet still parses.
        {{0x11, 0xA3, 0x01, 0x02, 0xB8, 0x01, 0xA3, 0x0B, 0xB8, 0x67}, {0, 2, 3, 4, 6, 0, 2, 3, 4, 5}},
        // 0xA3 inside a packet is data.
        {{0x05, 0xA3, 0xA3, 0xA3, 0xEE}, {0, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        AIMParser parser;
        std::vector<int> results;
        for (unsigned char b : c.bytes) {
            results.push_back(parser.parseByte(b));
        }
        EXPECT_EQ(results, c.results);
    }
    AIMParser parser;
    for (unsigned char b : {0x11, 0xA3, 0x01, 0x02, 0xB7}) {
        parser.parseByte(b);
    }
    EXPECT_EQ(parser.getChannel(), 17);
    EXPECT_EQ(parser.getValue(), 258);
    EXPECT_EQ(parser.getChecksum(), 0xB7);
}

TEST(AIMParser, BlocksGiveAPacketOrTheBytesToSkip)
{
    const struct
    {
        std::vector<unsigned char> block;
        // The marker belongs at index 1, so finding it at index 2 gives 1. A wrong checksum and a
        // block without 0xA3 both give -1.
        int result;
    } cases[] = {
        {{0x11, 0xA3, 0x01, 0x02, 0xB7}, 5},
        {{0xA3, 0x00, 0x00, 0x00, 0x00}, 4},
        {{0x00, 0x00, 0xA3, 0x00, 0x00}, 1},
        {{0x00, 0x00, 0x00, 0xA3, 0x00}, 2},
        {{0x00, 0x00, 0x00, 0x00, 0xA3}, 4},
        {{0x11, 0xA3, 0x01, 0x02, 0xB8}, -1},
        {{0x01, 0x02, 0x03, 0x04, 0x06}, -1},
    };
    for (const auto& c : cases) {
        AIMParser parser;
        EXPECT_EQ(parser.parseBlock(c.block.data()), c.result) << int(c.block[0]) << " " << int(c.block[4]);
    }
}
