/*
 * Runs the table() function through RPNParser against files written to a temporary program folder,
 * and compares both the returned value and the logged errors. It covers which lines count as rows,
 * how a key picks a row, when a file is read again, which file names are refused and how threads
 * share the loaded tables. Loaded tables outlive a test, so a file name used in one test must not
 * be used in another.
 */
#include "expr/RPNParser.h"
#include "expr/VariableDataDH.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The table cache lives as long as the process: every test uses names of
// its own.

namespace {

// Lines logged as errors, without their time stamps.
std::vector<std::string> errorsOf(const LogCapture& log)
{
    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        // The mark is seven characters long, hence the 7 below. A line without it is kept under a
        // prefix, so that an unexpected log line makes the comparison fail instead of vanishing.
        const int at = line.Find("Error: ");
        errors.push_back((at == wxNOT_FOUND ? "not an error: " + line : line.Mid(at + 7)).utf8_string());
    }
    return errors;
}

using Errors = std::vector<std::string>;

} // namespace

TEST(ExpressionFvTable, ReadsValueLinesByPosition)
{
    TempDir dir;
    dir.makeProgramFolder();
    // A line counts as a row only with exactly four fields, so "1 2 3" and "1 2 3 4 ;note" take no
    // position. The key is the position among the counted rows, not the first field: "x 12,0 y z"
    // is row 2 and gives 12, with the comma read as a decimal point. Text such as "abc" reads as
    // 0.
    dir.write("config/sample.tbl",
              "; table\r\n"
              "0 10.5 0 0\r\n"
              "1 11 0 0\r\n"
              "x 12,0 y z\r\n"
              "1 2 3\r\n"
              "1 2 3 4 ;note\r\n"
              "  ; 1 2 3 4\r\n"
              "1;2.5;3;4\r\n"
              "\t0 abc 0 0\r"
              "0 -3e2 0 0\n"
              ";;\n"
              "0 .5\t0 0\n"
              "0 7 0 0");
    // Keys are cut towards zero before the range check: 1.99 picks row 1 and -0.5 picks row 0,
    // while -1 is out of range. A bad key gives -1 plus one logged error, but a quoted key gives 0
    // silently.
    struct Case
    {
        const char* key;
        double value;
        Errors errors;
    } cases[] = {
        {"0", 10.5, {}},
        {"1", 11, {}},
        {"2", 12, {}},
        {"3", 2.5, {}},
        {"4", 0, {}},
        {"5", -300, {}},
        {"6", 0.5, {}},
        {"7", 7, {}},
        {"8", -1, {"invalid key!"}},
        {"1.99", 11, {}},
        {"-0.5", 10.5, {}},
        {"-1", -1, {"invalid key!"}},
        {"99999999999", -1, {"invalid key!"}},
        {"0 - 99999999999", -1, {"invalid key!"}},
        {"\"3\"", 0, {}},
    };
    RPNParser parser;
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(parser.calculate(wxString("table(") + c.key + ", \"sample.tbl\")"), c.value) << c.key;
        EXPECT_EQ(errorsOf(log), c.errors) << c.key;
    }

    LogCapture log;
    EXPECT_EQ(parser.calculate("table(\"sample.tbl\", 1)"), 0) << "arguments swapped";
    EXPECT_EQ(parser.calculate("table(1, 2)"), 0);
    EXPECT_TRUE(log.lines().empty());
    // With one argument there is nothing left to pop for the second, and the call gives 0.
    EXPECT_EQ(parser.calculate("table(\"sample.tbl\")"), 0);
    EXPECT_EQ(log.count("RPNStack::pop() stack underflow"), 1);

    // The file now says 99, but the loaded table still answers. The added "+ 0" makes a text this
    // parser has not seen, so the 10.5 cannot come from a result kept for the old text.
    dir.write("config/sample.tbl", "0 99 0 0\n");
    EXPECT_EQ(parser.calculate("table(0, \"sample.tbl\") + 0"), 10.5) << "read once per run";
    RPNParser other;
    EXPECT_EQ(other.calculate("table(3, \"sample.tbl\")"), 2.5) << "one cache for all parsers";
}

TEST(ExpressionFvTable, MissingFileIsTriedAgainEmptyFileIsNot)
{
    TempDir dir;
    dir.makeProgramFolder();
    RPNParser parser;
    // Both rounds must log the read error, which shows that a failed read is not remembered. Once
    // the file exists, the same parser reads it.
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        EXPECT_EQ(parser.calculate("table(0, \"later.tbl\")"), -1);
        EXPECT_EQ(errorsOf(log), Errors{"file read error!"});
    }
    dir.write("config/later.tbl", "0 4 0 0\n0 5 0 0\n");
    EXPECT_EQ(parser.calculate("table(1, \"later.tbl\")"), 5);

    dir.write("config/empty.tbl", "; nothing here\n\n1 2 3\n");
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        EXPECT_EQ(parser.calculate("table(0, \"empty.tbl\")"), -1);
        EXPECT_EQ(errorsOf(log), Errors{"invalid key!"});
        // The second round runs with a valid row in the file and must still fail, because the
        // table without rows was kept after the first read.
        dir.write("config/empty.tbl", "0 4 0 0\n");
    }
}

TEST(ExpressionFvTable, OnlyFilesInTheConfigFolderAreRead)
{
    TempDir dir;
    dir.makeProgramFolder();
    // Files that the refused names would reach.
    dir.write("outside.tbl", "0 1 0 0\n");
    dir.write("config/sub/inside.tbl", "0 2 0 0\n");
    const wxString absolute = dir.file("outside.tbl");
    const wxString names[] = {
        "../outside.tbl", "sub/inside.tbl", "sub\\inside.tbl", absolute, "..", "C:outside.tbl",
        "./inside.tbl",   "sub/../../outside.tbl",
    };
    RPNParser parser;
    for (const wxString& name : names) {
        LogCapture log;
        EXPECT_EQ(parser.calculate("table(0, \"" + name + "\")"), -1) << name;
        const Errors errors = errorsOf(log);
        ASSERT_EQ(errors.size(), 1u) << name;
        // rfind() with start 0 matches only at the beginning, so this tests for a prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(errors[0].rfind(("ExpressionFvTable::evaluate() refused table file \"" + name +
                                   "\"").utf8_string(),
                                  0),
                  0u)
            << errors[0];
    }
    LogCapture log;
    // An empty name is not refused like the names above; it fails later, when the file is read.
    EXPECT_EQ(parser.calculate("table(0, \"\")"), -1) << "the folder itself is no table";
    EXPECT_EQ(errorsOf(log), Errors{"file read error!"});
}

TEST(ExpressionFvTable, ThreadsShareOneCache)
{
    TempDir dir;
    dir.makeProgramFolder();
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "0 " + std::to_string(i * 10) + " 0 0\n";
    }
    dir.write("config/shared.tbl", text);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Map, source and parser belong to the thread, so the table cache is what the threads
        // share. The counter is atomic because they all may raise it, and t is copied because the
        // loop goes on changing it.
        threads.emplace_back([&wrong, t]() {
            VariableValueMap map;
            VariableDataDH source(&map);
            RPNParser parser;
            parser.setVariableData(&source);
            for (int i = 0; i < 2000; ++i) {
                // 7 and 100 have no common factor, so a thread visits all 100 rows in every 100
                // rounds. With t = 3 and i = 15 the key is 108 % 100 = 8, and row 8 holds 80.
                const int key = (i * 7 + t) % 100;
                map["k"] = key;
                if (parser.calculate("table(k, \"shared.tbl\")") != key * 10) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& th : threads) {
        // The threads use wrong by reference, so they must end before it is read, and a
        // std::thread destroyed unjoined would terminate the process.
        th.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
