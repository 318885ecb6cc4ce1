/*
 * Checks the message built from a serial error code, and that a thrown exception is caught with
 * its code and text intact.
 */
#include "base/SerialException.h"

#include <gtest/gtest.h>

TEST(SerialException, MessagesCarryTheMiddleLineOfTheirCode)
{
    const wxString head = "It seems that there is some problems with Quor communication.\n";
    const wxString tail = "Check power, cables and serial port settings.";
    struct Case
    {
        int code;
        const char* middle;
    } cases[] = {
        {-150, "Cannot write to serial port!\n"},
        {-100, "Cannot open serial port!\n"},
        {-99, "Serial port flooded with junk data!\n"},
        {-80, "Cannot initialize ECU!\n"},
        {0, ""},
        {-1, ""},
        {42, ""},
    };
    for (const auto& c : cases) {
        const SerialException e(c.code);
        const QuorExceptionBase& base = e;
        EXPECT_EQ(base.getCode(), c.code);
        // Codes without a middle line, such as 0 and 42, must give the head directly followed by
        // the tail.
        EXPECT_EQ(base.getMessage(), head + c.middle + tail) << c.code;
    }
}

TEST(SerialException, IsThrownByValue)
{
    try {
        throw SerialException(SerialException::OPEN_FAILED);
    } catch (const SerialException& e) {
        EXPECT_EQ(e.getCode(), -100);
        // The head and the middle line for -100 end in one newline each, the tail in none.
        EXPECT_EQ(e.getMessage().Freq('\n'), 2u);
    }
}
