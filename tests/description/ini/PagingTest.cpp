/*
 * Parses short [Constants] texts and checks how their paging keys reach the controller descriptor.
 * Each test hands a string to parseIni, then reads the descriptor from ini.config and the
 * complaints from ini.warnings. The cases run from a section with no paging key, through a full
 * set of keys and rejected values, to the order of nPages and pageSize. The tests share no state,
 * so they can run in any order.
 */
#include "IniFixture.h"

#include "description/ControllerDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Paging, DefaultsWithoutPagingKeys)
{
    ParsedIni ini = parseIni("[Constants]\n a = scalar, U08, 0\n");
    const ControllerDescriptor& cd = ini.config->getControllerDescriptor();
    EXPECT_EQ(cd.getNPages(), 6);
    EXPECT_EQ(cd.getBurnCommand(), "B");
    EXPECT_TRUE(cd.getWriteBlocks());
    EXPECT_TRUE(cd.isBigEndian());
    EXPECT_EQ(cd.getInterWriteDelay(), 1);
    // The default count of six pages comes without an activation list, so the six indexes answer
    // -1.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(cd.getPageActivate(i), -1);
    }
    EXPECT_EQ(cd.getPageIndex(0), -1);
    EXPECT_EQ(cd.getPageSize(0), -1);
    EXPECT_EQ(cd.getPageReadCommand(0), "");
    EXPECT_EQ(cd.getPageValueWrite(0), "");
}

TEST(Paging, KeysFillTheDescriptorAndLookupsStayInsideTheLists)
{
    // The lists differ in length on purpose: four activation strings, three sizes and two read
    // commands for three pages. The pageChunkWrite line ends the paging keys, so the later nPages
    // = 9 and burnCommand = "Q" change nothing.
    ParsedIni ini = parseIni("[Constants]\n"
                             "   interWriteDelay = 5\n"
                             "   writeBlocks     = off\n"
                             "   endianness      = big\n"
                             "   nPages          = 3\n"
                             "   pageSize        = 100, 200, 42\n"
                             "   pageActivate    = \"P\\001\", \"P\\007\", \"none\", \"Q\\003x9\"\n"
                             "   pageReadCommand = \"V1\", \"V\\007\"\n"
                             "   pageValueWrite  = \"W\", \"X\", \"Y\"\n"
                             "   burnCommand     = B\n"
                             "   pageChunkWrite  = \"w\"\n"
                             "   nPages          = 9\n"
                             "   burnCommand     = \"Q\"\n");
    EXPECT_TRUE(ini.warnings.empty()) << "keys after pageChunkWrite are not paging keys";
    const ControllerDescriptor& cd = ini.config->getControllerDescriptor();
    EXPECT_EQ(cd.getInterWriteDelay(), 5);
    EXPECT_FALSE(cd.getWriteBlocks());
    EXPECT_EQ(cd.getNPages(), 3);
    // The number is the escaped byte after the first letter: "P\001" gives 1 and "Q\003x9" gives
    // 3. "none" has no such byte and adds no entry, so four strings leave three pages.
    EXPECT_EQ(cd.getPageActivateList(), (std::vector<int>{1, 7, 3}));

    struct Lookup
    {
        // Lookups go from page number to position in the list. Page 7 stands at position 1 and so
        // gets the second size, 200; page 3 at position 2 finds no third read command and gets an
        // empty string.
        int page;
        int index, size;
        const char* read;
        const char* write;
    };
    const std::vector<Lookup> lookups = {
        {1, 0, 100, "V1", "W"},
        {7, 1, 200, "V\\007", "X"},
        {3, 2, 42, "", "Y"},
        {5, -1, -1, "", ""},
        {-1, -1, -1, "", ""},
    };
    for (const Lookup& l : lookups) {
        EXPECT_EQ(cd.getPageIndex(l.page), l.index) << l.page;
        EXPECT_EQ(cd.getPageSize(l.page), l.size) << l.page;
        EXPECT_EQ(cd.getPageReadCommand(l.page), l.read) << l.page;
        EXPECT_EQ(cd.getPageValueWrite(l.page), l.write) << l.page;
    }
    EXPECT_EQ(cd.getPageActivate(2), 3);
    EXPECT_EQ(cd.getPageActivate(3), -1);
    // The cast gives the largest size_t, which must be treated as past the end just like index 3.
    EXPECT_EQ(cd.getPageActivate(static_cast<size_t>(-1)), -1);
}

TEST(Paging, BadValuesWarnAndKeepThePreviousSetting)
{
    struct Case
    {
        const char* line;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"endianness = little", "Endianess error! in line :1"},
        {"writeBlocks = yes", "WriteBlocks error! in line :1"},
        {"burnCommand = \"b\"", "Burn Command error! in line :1"},
        {"pageSize = 1, 2", "pageSize lists 2 pages, nPages is 6 - line : 1"},
    };
    for (const Case& c : cases) {
        ParsedIni ini = parseIni(std::string("[Constants]\n") + c.line + "\n");
        ASSERT_EQ(ini.warnings.size(), 1u) << c.line;
        EXPECT_EQ(ini.warnings[0], c.warning);
        const ControllerDescriptor& cd = ini.config->getControllerDescriptor();
        EXPECT_TRUE(cd.isBigEndian());
        EXPECT_TRUE(cd.getWriteBlocks());
        EXPECT_EQ(cd.getBurnCommand(), "B");
        EXPECT_TRUE(cd.getPageSizes().empty());
    }
}

TEST(Paging, PageSizeIsComparedWithNPagesWhenItIsRead)
{
    // Two sizes match nPages = 2 and are stored; the three that follow do not match, cost one
    // warning and leave 10, 20 in place.
    ParsedIni ini = parseIni("[Constants]\nnPages = 2\npageSize = 10, 20\npageSize = 1, 2, 3\n");
    EXPECT_EQ(ini.config->getControllerDescriptor().getPageSizes(), (std::vector<int>{10, 20}));
    EXPECT_EQ(ini.warnings.size(), 1u);

    ParsedIni early = parseIni("[Constants]\npageSize = 1, 2, 3, 4, 5, 6\nnPages = 2\n");
    EXPECT_EQ(early.config->getControllerDescriptor().getPageSizes().size(), 6u)
        << "before nPages the default 6 counts";
}
