/*
 * Checks lookup by name in a table of symbol records: null before initialisation, null for a name
 * in the wrong case, and still usable after a second initialisation.
 */
#include "projects/SymbolTest.h"

#include <gtest/gtest.h>

TEST(SymbolTestTest, FourRecordsByName)
{
    // Holds only while nothing else in the process has filled the table.
    EXPECT_EQ(SymbolTest::getSymbolTest("rpm"), nullptr);
    SymbolTest::initSymbolTest();
    SymbolTest::initSymbolTest();
    const SymbolTest* rpm = SymbolTest::getSymbolTest("rpm");
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->getName(), "rpm");
    EXPECT_EQ(rpm->getFirst(), 14);
    EXPECT_EQ(rpm->getSecond(), 2);
    EXPECT_EQ(SymbolTest::getSymbolTest("tpsADC")->getFirst(), 8);
    EXPECT_EQ(SymbolTest::getSymbolTest("map")->getSecond(), 2);
    EXPECT_EQ(SymbolTest::getSymbolTest("RPM"), nullptr);
}
