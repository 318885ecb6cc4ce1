/*
 * Checks the text block that describes a firmware build and the decoding of a serial number reply
 * from raw bytes.
 */
#include "link/FirmwareInfo.h"
#include "link/SerialNumber.h"

#include <gtest/gtest.h>

#include <string>

// The key lines appear even when empty and in a fixed order, whatever the order of the setters.
// Only trailing white space is cut: the space before 3.2.17 stays, hence two after the colon.
TEST(FirmwareInfo, ThreeKeyLinesInOrder)
{
    FirmwareInfo info;
    EXPECT_EQ(info.toString(), "# FirmwareCompilationTime: \n# FirmwareSerialNumber: \n# FirmwareVersion: \n");
    info.setCompilationTime("Mar 14 2011 10:22:31  \r\n");
    info.setVersion(" 3.2.17\t");
    info.setSerialNumber("4711");
    EXPECT_EQ(info.toString(),
              "# FirmwareCompilationTime: Mar 14 2011 10:22:31\n# FirmwareSerialNumber: 4711\n"
              "# FirmwareVersion:  3.2.17\n");
}

// The four bytes are read high byte first, less 0x01010100 (16843008), as a signed number:
// 0x01010105 gives 5, 0x010100FF gives -1. The explicit lengths keep zero bytes in the replies.
TEST(SerialNumber, BytesEightToElevenLessTheOffset)
{
    const struct
    {
        std::string reply;
        bool hasNumber;
        int number;
        const char* hex;
    } cases[] = {
        {std::string("TIRELSN:\x01\x01\x01\x05", 12), true, 5, " 54 49 52 45 4C 53 4E 3A 01 01 01 05"},
        {std::string("TIRELSN:\x02\x03\x04\x05\r\n", 14), true, 16909061, " 54 49 52 45 4C 53 4E 3A 02 03 04 05"},
        {std::string("TIRELSN:\x01\x01\x00\xFF", 12), true, -1, " 54 49 52 45 4C 53 4E 3A 01 01 00 FF"},
        {std::string("TIRELSN:\x00\x00\x00\x00", 12), true, -16843008, " 54 49 52 45 4C 53 4E 3A 00 00 00 00"},
        // Too short to hold a number: nothing is read past its end.
        {"INVALID", false, 0, " 49 4E 56 41 4C 49 44"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        const SerialNumber serial(reinterpret_cast<const unsigned char*>(c.reply.data()), c.reply.size());
        // A missing number also reads as 0, so only this flag tells the two apart.
        EXPECT_EQ(serial.hasNumber(), c.hasNumber) << c.hex;
        EXPECT_EQ(serial.getserialNumber(), c.number) << c.hex;
        EXPECT_EQ(serial.getSerialNumberText(), wxString::Format("%i", c.number)) << c.hex;
        EXPECT_EQ(serial.toHexText(), c.hex);
    }
}
