/*
 * Pins the text helpers that take config lines apart: comment cutting, key and value splitting,
 * declaration and index matching, and the message table behind the log. The hand-written matchers
 * run through checkMatcher, which compares them with the expected groups and with matchTwoGroups
 * on the matching pattern. A matcher and its pattern therefore have to change together. Many rows
 * fix the exact handling of blanks, which the matchers partly leave in their results.
 */
#include "description/ParserUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// first and second are compared only when matches is true, so the refused rows leave them empty.
struct MatchCase
{
    const char* text;
    bool matches;
    const char* first;
    const char* second;
};

using Matcher = int (*)(const wxString&, wxString&, wxString&);

// Each hand matcher against the regular expression it stands for, and
// against the expected groups.
void checkMatcher(Matcher match, const wxString& pattern, const std::vector<MatchCase>& cases)
{
    for (const MatchCase& c : cases) {
        // The start value shows whether a refused text leaves the outputs alone. A matcher that
        // wrote its first group before finding the second missing would fail here.
        wxString a = "untouched";
        wxString b = "untouched";
        const int rc = match(wxString::FromUTF8(c.text), a, b);
        EXPECT_EQ(rc, c.matches ? 0 : -1) << c.text;
        if (c.matches) {
            EXPECT_EQ(a, wxString::FromUTF8(c.first)) << c.text;
            EXPECT_EQ(b, wxString::FromUTF8(c.second)) << c.text;
        } else {
            EXPECT_EQ(a, "untouched") << c.text;
            EXPECT_EQ(b, "untouched") << c.text;
        }
        wxString ra = "untouched";
        wxString rb = "untouched";
        // The regular expression has to agree on refusals too: same return code, same groups, and
        // untouched outputs when there is no match.
        EXPECT_EQ(ParserUtil::matchTwoGroups(wxString::FromUTF8(c.text), pattern, ra, rb), rc)
            << c.text;
        EXPECT_EQ(ra, a) << c.text;
        EXPECT_EQ(rb, b) << c.text;
    }
}

} // namespace

TEST(ParserUtil, MessageTable)
{
    EXPECT_EQ(ParserUtil::messageText(0), "");
    EXPECT_EQ(ParserUtil::messageText(10), "OK");
    EXPECT_EQ(ParserUtil::messageText(12), "Cannot open file: %s");
    EXPECT_EQ(ParserUtil::messageText(20), "");
}

TEST(ParserUtil, ReportWritesTheFormattedMessageToTheLog)
{
    LogCapture log;
    ParserUtil::report(ParserUtil::ROW_TOO_LONG, 16, 17, wxString("j"));
    // Number 0 has an empty text in the message table, and reporting it must add no line, so the
    // count below stays at 1.
    ParserUtil::report(0, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Warning: ParserUtil::report() Row length is too high (max/curr:16/17) "
                             "in table:j!"));
}

TEST(ParserUtil, CutComment)
{
    // The cut is made at the first "//" and its position is returned, or -1 if there is none. "a
    // // b // c" is cut at 2, which leaves "a " with its blank, so trimming is left to the caller.
    const struct
    {
        const char* in;
        int at;
        const char* out;
    } cases[] = {
        {"a // b // c", 2, "a "},
        {"//all", 0, ""},
        {"no comment / here", -1, "no comment / here"},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        wxString text = c.in;
        EXPECT_EQ(ParserUtil::cutComment(text), c.at) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ParserUtil, MatchKeyValue)
{
    // Leading blanks are skipped, the key runs to the first '=' and the value to the next blank,
    // so "a=b=c" gives a and "b=c". A blank right after '=' refuses the line, while one before it
    // stays in the key, as in "mode ". The key needs at least one character: "=5" fails, but "
    // =5" matches because the skipping gives one blank back as the key.
    checkMatcher(ParserUtil::matchKeyValue, ParserUtil::KEY_VALUE_PATTERN,
                 {
                     {"  k=1F 2", true, "k", "1F"},
                     {"k= 1F", false, "", ""},
                     {"key = 12", false, "", ""},
                     {"key=12 more", true, "key", "12"},
                     {"mode =1F", true, "mode ", "1F"},
                     {"j[3]=00 01 02", true, "j[3]", "00"},
                     {"a=b=c", true, "a", "b=c"},
                     {"=5", false, "", ""},
                     {"  =5", true, " ", "5"},
                     {"\t=5", true, "\t", "5"},
                     {"k=", false, "", ""},
                     {"noequals", false, "", ""},
                     {"", false, "", ""},
                     {" #mode=1F", true, "#mode", "1F"},
                     {"k=\xC3\xA9x y", true, "k", "\xC3\xA9x"},
                 });
}

TEST(ParserUtil, MatchTypeAndName)
{
    // The name runs to the ';' or to the end of the text and keeps its trailing blanks. One blank
    // is needed as separator and one more character as name, so "uint8_t ;" fails while "uint8_t
    // ;" yields a single blank.
    checkMatcher(ParserUtil::matchTypeAndName, ParserUtil::TYPE_AND_NAME_PATTERN,
                 {
                     {"uint8_t x;", true, "uint8_t", "x"},
                     {"  uint8_t  tbl[3] ; tail", true, "uint8_t", "tbl[3] "},
                     {"uint8_t a, b;", true, "uint8_t", "a, b"},
                     {"uint8_t  ;", true, "uint8_t", " "},
                     {"uint8_t ;", false, "", ""},
                     {"uint8_t", false, "", ""},
                     {"uint8_t   ", true, "uint8_t", " "},
                     {";", false, "", ""},
                     {"", false, "", ""},
                     {"struct config_t {", true, "struct", "config_t {"},
                 });
}

TEST(ParserUtil, MatchArrayDeclAndRowKey)
{
    // The size must be plain digits directly between the brackets, and only the first pair is
    // read: a[2][3] gives a and 2.
    checkMatcher(ParserUtil::matchArrayDecl, ParserUtil::ARRAY_DECL_PATTERN,
                 {
                     {"tbl[3]", true, "tbl", "3"},
                     {"a[2][3]", true, "a", "2"},
                     {"tbl [ 3 ]", false, "", ""},
                     {"x[A]", false, "", ""},
                     {"[3]", false, "", ""},
                     {" [3]", true, " ", "3"},
                     {"x[12", false, "", ""},
                     {"x", false, "", ""},
                 });
    // Unlike a size, a row index may hold letters and underscores. The comma is refused, which
    // keeps a cell key such as j[3,0] from passing as a row key.
    checkMatcher(ParserUtil::matchRowKey, ParserUtil::ROW_KEY_PATTERN,
                 {
                     {"j[3]", true, "j", "3"},
                     {"  j[A]", true, "j", "A"},
                     {"j[3,0]", false, "", ""},
                     {"j[3] ", true, "j", "3"},
                     {"x", false, "", ""},
                     {"q[a_1]", true, "q", "a_1"},
                 });
}

TEST(ParserUtil, MatchTwoGroupsRejectsBadPatterns)
{
    wxString a;
    wxString b;
    // The helper fills two outputs, so a pattern with a single group counts as a failure even
    // though the text fits it.
    EXPECT_EQ(ParserUtil::matchTwoGroups("abc", "^(a)", a, b), -1) << "one group only";
    EXPECT_EQ(ParserUtil::matchTwoGroups("abc", "^(a)(b)", a, b), 0);
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b");
}

TEST(ParserUtil, SplitCellKey)
{
    // The row ends at the first comma and the column takes the rest without the closing bracket,
    // so "j[3,0,0]" gives 3 and "0,0". Malformed keys also return 0, and the missing part shows
    // only as an empty string.
    const struct
    {
        const char* key;
        const char* row;
        const char* column;
    } cases[] = {
        {"j[3,A]", "3", "A"},
        {"t[0,F]", "0", "F"},
        {"x", "", ""},
        {"x,0]", "", "0"},
        {"j[3", "3", ""},
        {"j[3,A", "3", "A"},
        {"j[3,0,0]", "3", "0,0"},
    };
    for (const auto& c : cases) {
        // The question marks prove that both outputs are overwritten even when the result is
        // empty.
        wxString row = "?";
        wxString column = "?";
        EXPECT_EQ(ParserUtil::splitCellKey(c.key, row, column), 0);
        EXPECT_EQ(row, c.row) << c.key;
        EXPECT_EQ(column, c.column) << c.key;
    }
}
