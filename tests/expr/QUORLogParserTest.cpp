/*
 * Feeds tab-separated log files to QUORLogParser and checks the one table it builds from them:
 * column names, rows and the names of the files that gave rows. The first line after the "#orVEX"
 * mark holds the names; later lines become rows if their number of values fits the columns. Names
 * and rows carry over from file to file while the same parser is used. The last test checks the
 * row container on its own.
 */
#include "expr/QUORLogParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::vector<double>> rowsOf(const QUORDataLogDesc& desc)
{
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < desc.getRows().size(); ++i) {
        const DoubleRow row = desc.getRows()[i];
        rows.emplace_back(row.begin(), row.end());
    }
    return rows;
}

using Rows = std::vector<std::vector<double>>;

} // namespace

TEST(QUORLogParser, ReadsAFolderIntoOneTable)
{
    TempDir dir;
    // Empty cells are dropped before counting, so "1200\t\t60\t1.0" has three values and is kept.
    // A cell is read up to its first unreadable character: "12.5abc" gives 12.5 and "abc" gives 0.
    dir.write("logs/a.xls",
              "#orVEX\r\n"
              "RPM\tMAP\tlambda\r\n"
              "1000\t50\t0.98\r\n"
              "1100\t55\r\n"              // one value too few
              "1200\t\t60\t1.0\r\n"       // an empty cell is no cell
              "12.5abc\tabc\t1e3\r\n"
              " -7\t+2\t.5\t\r\n");       // a trailing tab adds no cell
    dir.write("logs/sub/b.xls",
              "#orVEX\n"
              "RPM\tMAP\tlambda\n"        // names again: never a row
              "2000\t80\t1.02\n"
              "1\t2\t3\t4\n");
    dir.write("logs/c.txt", "#orVEX\nx\n1\n");
    dir.write("logs/marker.xls", "#orVEX\n");
    QUORLogParser parser;
    // All three .xls files count as parsed, including the one with only the mark; c.txt does not
    // match.
    EXPECT_EQ(parser.parseDir(dir.file("logs"), "*.xls"), 3);
    QUORDataLogDesc* desc = parser.getLogDesc();
    EXPECT_EQ(desc->getColumnNames(), wxArrayString(3, std::vector<wxString>{"RPM", "MAP", "lambda"}.data()));
    EXPECT_EQ(rowsOf(*desc), (Rows{{1000, 50, 0.98}, {1200, 60, 1.0}, {12.5, 0, 1000}, {-7, 2, 0.5},
                                   {2000, 80, 1.02}}));
    // The files that gave rows: marker.xls holds none.
    ASSERT_NE(desc->getFileNames(), nullptr);
    EXPECT_EQ(*desc->getFileNames(),
              wxArrayString(2, std::vector<wxString>{dir.file("logs/a.xls"), dir.file("logs/sub/b.xls")}.data()));
    EXPECT_EQ(desc->findColumn("lambda"), 2);
    EXPECT_EQ(desc->findColumn("Lambda"), -1);
}

TEST(QUORLogParser, NamesComeFromTheFirstFileThatHasThem)
{
    TempDir dir;
    QUORLogParser parser;
    EXPECT_EQ(parser.parse(dir.write("marker.xls", "#orVEX"), true), 0);
    EXPECT_TRUE(parser.getLogDesc()->getColumnNames().empty());
    EXPECT_EQ(parser.parse(dir.write("empty.xls", ""), true), 0);
    EXPECT_EQ(parser.parse(dir.write("first.xls", "#orVEX\nA\tB\n1\t2\n"), true), 0);
    // The names A and B stay, and with them the width of two. The line with three values is
    // dropped, although it fits its own file's header, and "6\t7" is kept.
    EXPECT_EQ(parser.parse(dir.write("other.xls", "#orVEX\nX\tY\tZ\n3\t4\t5\n6\t7\n"), true), 0);
    EXPECT_EQ(parser.getLogDesc()->getColumnNames().size(), 2u);
    EXPECT_EQ(rowsOf(*parser.getLogDesc()), (Rows{{1, 2}, {6, 7}}));
    // A file that cannot be opened leaves the collected rows as they were.
    EXPECT_EQ(parser.parse(dir.file("missing.xls"), true), -2);
    EXPECT_EQ(parser.getLogDesc()->getRows().size(), 2u);
}

TEST(ArrayOfDoubleRows, RowsAcrossBlocks)
{
    ArrayOfDoubleRows rows;
    const size_t count = 25000; // several blocks of width 3
    for (size_t i = 0; i < count; ++i) {
        const double row[3] = {double(i), double(i) + 0.5, -double(i)};
        ASSERT_TRUE(rows.append(row, 3));
    }
    EXPECT_FALSE(rows.append(ArrayOfDouble{1, 2})) << "another width is refused";
    ASSERT_EQ(rows.size(), count);
    for (size_t i : {size_t(0), size_t(10921), size_t(10922), count - 1}) {
        EXPECT_EQ(rows[i].toArray(), (ArrayOfDouble{double(i), double(i) + 0.5, -double(i)})) << i;
    }
    // The values alone take 25000 * 3 * 8 = 600000 bytes, so this bounds the overhead to 300 KiB.
    EXPECT_LT(rows.allocatedBytes(), count * 3 * sizeof(double) + 300 * 1024);

    // Later rows move down by one, so index 10921 then holds the old row 10922. The next call
    // takes the size after this removal and drops the old last row, 24999.
    rows.removeAt(10921);
    rows.removeAt(rows.size() - 1);
    rows.removeAt(rows.size()); // nothing there
    ASSERT_EQ(rows.size(), count - 2);
    EXPECT_EQ(rows[10921][0], 10922);
    // The last index is now 24997, and the single shift puts old row 24998 there.
    EXPECT_EQ(rows[count - 3][0], double(count - 2));

    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(rows.append(ArrayOfDouble{1, 2})) << "clear frees the width";
    EXPECT_EQ(rows[0].size(), 2u);
}
