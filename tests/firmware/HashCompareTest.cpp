/*
 * Checks the comparison of a configuration file's values with the unit's, from a single value up
 * to the printed report. Single pairs go through the value rule first, as text and as integers.
 * Whole maps are then compared, giving a result that holds the differing and missing keys. The
 * last test fills such a result by hand and passes it to the report with both maps, so sorting and
 * layout are checked apart from the comparison.
 */
#include "firmware/Firmware.h"
#include "firmware/HashCompare.h"
#include "support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(HashCompare, ValueRule)
{
    // For a j key, a matching first two characters is enough: "7F" against "7F00" is an equal
    // cell, while the same pair under a k key differs. A one-character file value such as "7" does
    // not match "7F".
    const struct
    {
        const char* key;
        const char* file;
        const char* unit;
        int expected;
    } cases[] = {
        {"reqFuel", "1e", "1E", HashCompare::EQUAL},
        {"j[3,4]", "7F", "7F00", HashCompare::EQUAL_CELL},
        {"k[3,4]", "7F", "7F00", HashCompare::DIFFERENT},
        // Case-blind fails, and the first two characters differ in case.
        {"j[3,4]", "7f", "7F01", HashCompare::DIFFERENT},
        // Any key starting with j, scalars too.
        {"jitter", "12", "1234", HashCompare::EQUAL_CELL},
        {"j[0,0]", "7", "7F", HashCompare::DIFFERENT},
        {"j[0,0]", "", "", HashCompare::EQUAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashCompare::compareValue(c.key, wxString(c.file), wxString(c.unit)), c.expected)
            << c.key << " " << c.file << " " << c.unit;
    }
    // Integers under a j key may lie up to 2 apart: 10 and 12 pass, 10 and 13 do not. The 300 rows
    // expect an out-of-range file value to act as 0, so it equals 0 and is within tolerance of 1.
    const struct
    {
        const char* key;
        int file;
        int unit;
        int expected;
    } integers[] = {
        {"j[0,0]", 10, 12, HashCompare::EQUAL_CELL}, {"j[0,0]", 10, 13, HashCompare::DIFFERENT},
        {"j[0,0]", 300, 1, HashCompare::EQUAL_CELL}, {"j[0,0]", 300, 0, HashCompare::EQUAL},
        {"k[0,0]", 10, 12, HashCompare::DIFFERENT},  {"k[0,0]", 7, 7, HashCompare::EQUAL},
    };
    for (const auto& c : integers) {
        EXPECT_EQ(HashCompare::compareValue(c.key, c.file, c.unit), c.expected) << c.key << " " << c.file;
    }
}

TEST(HashCompare, WalksTheUnitsKeysOnly)
{
    const HashCompare::StringHash file = {{"a", "01"}, {"b", "02"}, {"onlyFile", "03"}, {"j[0,1]", "7F"}};
    const HashCompare::StringHash unit = {{"a", "01"}, {"b", "03"}, {"onlyUnit", "04"}, {"j[0,1]", "7F00"}};
    const auto result = HashCompare::compare(file, unit);
    // The count covers every key the unit returned, including the one the file lacks. The key
    // found only in the file appears in neither list below.
    EXPECT_EQ(result->m_unitKeyCount, 4);
    EXPECT_EQ(std::vector<wxString>(result->m_missingKeys.begin(), result->m_missingKeys.end()),
              std::vector<wxString>({"onlyUnit"}));
    EXPECT_EQ(std::vector<wxString>(result->m_differingKeys.begin(), result->m_differingKeys.end()),
              std::vector<wxString>({"b"}));

    const HashCompare::IntHash fileInts = {{"j[0,0]", 10}, {"k", 1}};
    // The j pair is 2 apart and tolerated, k differs by 1 without any tolerance, and x is missing
    // although its value is 0.
    const HashCompare::IntHash unitInts = {{"j[0,0]", 12}, {"k", 2}, {"x", 0}};
    const auto ints = HashCompare::compare(fileInts, unitInts);
    EXPECT_EQ(ints->m_differingKeys.size(), 1u);
    EXPECT_EQ(ints->m_missingKeys.size(), 1u);

    // An empty unit map compares as equal even though the file has four keys, so equality alone
    // does not show that the unit answered.
    EXPECT_TRUE(HashCompare::compare(file, {})->isEqual()) << "nothing returned, nothing to report";
}

TEST(FirmwareReport, SortsEachSectionByCharacterCode)
{
    Firmware firmware(nullptr);
    RecordingObserver observer;
    firmware.addObserver(&observer);
    CompareResult result;
    // Added out of order on purpose: by character code B (66) comes before a (97) and b (98),
    // which a case-blind sort would not give.
    for (const char* key : {"b", "B", "a"}) {
        result.m_differingKeys.Add(key);
        result.m_missingKeys.Add(wxString(key) + "2");
    }
    result.m_unreturnedKeys.Add("z[0]");
    result.m_unreturnedKeys.Add("Z");
    const Firmware::StringHash file = {{"a", "01"}, {"b", "02"}, {"B", "03"}};
    const Firmware::StringHash unit = {{"a", "11"}, {"b", "12"}, {"B", "13"}};
    firmware.printDiff(result, file, unit);
    EXPECT_EQ(observer.calls, std::vector<std::string>({
                                  "message --Diff Value Found--(Config name: File| |ECU)",
                                  "message B: 03| |13",
                                  "message a: 01| |11",
                                  "message b: 02| |12",
                                  "message --Missing Keys in config file--",
                                  "message B2",
                                  "message a2",
                                  "message b2",
                                  "message --Missing Keys in ECU--",
                                  "message Z",
                                  "message z[0]",
                              }));

    // The observer accumulates messages, so the first report must be dropped before the empty one
    // is checked. An empty section still prints its heading, followed by a line saying there is
    // nothing.
    observer.calls.clear();
    firmware.printDiff(CompareResult(), file, file);
    EXPECT_EQ(observer.calls, std::vector<std::string>({
                                  "message --Diff Value Found--(Config name: File| |ECU)",
                                  "message None! GOOD!!!",
                                  "message --Missing Keys in config file--",
                                  "message None! GOOD!!!",
                                  "message --Missing Keys in ECU--",
                                  "message None! GOOD!!!",
                              }));
}
