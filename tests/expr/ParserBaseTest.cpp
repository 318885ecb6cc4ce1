/*
 * Exercises the line reader in ParserBase through a small subclass that records each line it is
 * handed, and an observer that records progress. The reader splits a file or a block of bytes into
 * lines, calls parseLine() with m_line and m_lineNo set, and ends with one more call for an empty
 * line, the end mark. Tests cover a full parse, stepping with nextLine(), failures to open,
 * exceptions and whole folders. One parser can read several files in turn, and the recorded lines
 * pile up until a test clears them.
 */
#include "base/ObserverBase.h"
#include "expr/ParserBase.h"
#include "expr/ParserException.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

struct Line
{
    wxString text;
    int no;
    bool operator==(const Line& o) const { return text == o.text && no == o.no; }
};

class RecordingParser : public ParserBase
{
public:
    std::vector<Line> seen;
    // Line numbers start at 0, so -1 never matches and no line fails.
    int failAt = -1;

protected:
    void parseLine() override
    {
        // The throw comes before the line is recorded, so a failing line does not appear in seen.
        if (m_lineNo == failAt) {
            throw ParserException("bad line", m_lineNo);
        }
        seen.push_back({m_line, m_lineNo});
    }
};

struct Progress : ObserverBase
{
    std::vector<std::pair<int, int>> steps;
    void update(int) override {}
    void notify(int t, int p) override { steps.emplace_back(t, p); }
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}
};

} // namespace

TEST(ParserBase, HandsOverEveryLineThenTheEndMark)
{
    TempDir dir;
    RecordingParser p;
    Progress progress;
    p.addObserver(&progress);
    ASSERT_EQ(p.parse(dir.write("abc.txt", "a\nb\nc\n"), true), 0);
    // The end mark carries the number of lines as its own number, here 3.
    EXPECT_EQ(p.seen, (std::vector<Line>{{"a", 0}, {"b", 1}, {"c", 2}, {"", 3}}));
    // Each step pairs the line count with the current line number, and the end mark is reported
    // too.
    EXPECT_EQ(progress.steps,
              (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));

    p.seen.clear();
    ASSERT_EQ(p.parse(dir.write("second.txt", "x"), true), 0);
    EXPECT_EQ(p.seen, (std::vector<Line>{{"x", 0}, {"", 1}})) << "a second file starts at 0";
}

TEST(ParserBase, LineEndsAndLatin1)
{
    TempDir dir;
    // "\r\n" is one line end, and a lone "\r" or "\n" is one as well, so "a\r\rb" has an empty
    // line in the middle. Bytes are read as Latin-1: 0xE9 becomes the letter that UTF-8 writes as
    // C3 A9.
    struct Case
    {
        std::string bytes;
        std::vector<wxString> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"caf\xe9\r\n", {wxString::FromUTF8("caf\xc3\xa9")}},
    };
    for (const auto& c : cases) {
        RecordingParser p;
        ASSERT_EQ(p.parse(dir.write("f.txt", c.bytes), true), 0);
        ASSERT_EQ(p.seen.size(), c.lines.size() + 1) << c.bytes;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(p.seen[i].text, c.lines[i]) << c.bytes;
            EXPECT_FALSE(p.seen[i].text.EndsWith("\r"));
        }
        // The same bytes from memory read alike.
        RecordingParser m;
        ASSERT_EQ(m.parseBytes(c.bytes.data(), c.bytes.size(), true), 0);
        EXPECT_EQ(m.seen, p.seen) << c.bytes;
        // One byte under the size must refuse the input. For "\n" this sets the limit to 0, which
        // still refuses and does not mean "no limit".
        m.setMaxFileSize(c.bytes.size() - 1);
        EXPECT_EQ(m.parseBytes(c.bytes.data(), c.bytes.size(), true), -2);
        EXPECT_TRUE(m.wasTooLarge());
    }
}

TEST(ParserBase, EmptyFileAndOpenFailures)
{
    TempDir dir;
    RecordingParser p;
    Progress progress;
    p.addObserver(&progress);
    EXPECT_EQ(p.parse(dir.write("empty.txt", ""), true), 0);
    EXPECT_EQ(p.seen, (std::vector<Line>{{"", 0}}));
    EXPECT_EQ(progress.steps, (std::vector<std::pair<int, int>>{{0, 0}}));

    p.seen.clear();
    progress.steps.clear();
    // An empty name has a code of its own, -1; a path that cannot be read gives -2.
    EXPECT_EQ(p.parse("", true), -1);
    EXPECT_EQ(p.parse(dir.file("missing.txt"), true), -2);
    EXPECT_EQ(p.parse(dir.path(), true), -2) << "a folder is not a readable file";
    // A plain blocking open of a pipe for reading waits for a writer, so a reader without a guard
    // would hang the test here.
    ASSERT_EQ(mkfifo(dir.file("fifo").fn_str(), 0600), 0);
    EXPECT_EQ(p.parse(dir.file("fifo"), true), -2) << "a pipe without writer must not block";
    // A failed open hands over nothing, not even the end mark that an empty file gets.
    EXPECT_TRUE(p.seen.empty());
    EXPECT_TRUE(progress.steps.empty());
}

TEST(ParserBase, NextLineWalksTheFileOnDemand)
{
    TempDir dir;
    RecordingParser p;
    Progress progress;
    p.addObserver(&progress);
    // With false, parse() only prepares the file. Two lines and the end mark make three successful
    // nextLine() calls, and after that it keeps returning false.
    ASSERT_EQ(p.parse(dir.write("two.txt", "one\ntwo"), false), 0);
    EXPECT_TRUE(p.seen.empty());
    EXPECT_TRUE(p.nextLine());
    EXPECT_TRUE(p.nextLine());
    EXPECT_TRUE(p.nextLine());
    EXPECT_FALSE(p.nextLine());
    EXPECT_FALSE(p.nextLine());
    EXPECT_EQ(p.seen, (std::vector<Line>{{"one", 0}, {"two", 1}, {"", 2}}));
    EXPECT_TRUE(progress.steps.empty());

    ASSERT_EQ(p.parse(dir.write("empty.txt", ""), false), 0);
    // An empty file gives no end mark when walked this way, unlike in a full parse.
    EXPECT_FALSE(p.nextLine());
}

TEST(ParserBase, ExceptionsLeaveTheParse)
{
    TempDir dir;
    RecordingParser p;
    Progress progress;
    p.addObserver(&progress);
    p.failAt = 1;
    try {
        p.parse(dir.write("f.txt", "a\nb\nc"), true);
        FAIL() << "the exception must reach the caller";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.getMessage(), "bad line in line :1");
    }
    EXPECT_EQ(p.seen, (std::vector<Line>{{"a", 0}}));
    EXPECT_EQ(progress.steps, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(ParserException("IF statement missing!", 12).getMessage(),
              "IF statement missing! in line :12");
}

TEST(ParserBase, ParseDirIsRecursiveSortedAndCumulative)
{
    TempDir dir;
    dir.write("b.xls", "b");
    dir.write("sub/a.xls", "a");
    dir.write(".hidden/c.xls", "c");
    dir.write("skip.txt", "no");
    RecordingParser p;
    EXPECT_EQ(p.parseDir(dir.path(), "*.nothing"), 0);
    EXPECT_TRUE(p.seen.empty());
    EXPECT_EQ(p.parseDir(dir.path(), "*.xls"), 3);
    std::vector<wxString> texts;
    // Each file adds its end mark, an empty text, which is dropped here to leave one text per
    // file.
    for (const auto& l : p.seen) {
        if (!l.text.empty()) {
            texts.push_back(l.text);
        }
    }
    // The whole path is compared: ".hidden/c.xls", "b.xls", "sub/a.xls". Hidden folders are
    // searched too.
    EXPECT_EQ(texts, (std::vector<wxString>{"c", "b", "a"})) << "sorted by path";
    p.seen.clear();
    // The three files found before stay listed and sub/a.xls is added again, so four files are
    // parsed. Each gives its line and an end mark, which makes the 8 below.
    EXPECT_EQ(p.parseDir(dir.path() + "/sub", "*.xls"), 4) << "the list is never cleared";
    EXPECT_EQ(p.seen.size(), 8u);
}
