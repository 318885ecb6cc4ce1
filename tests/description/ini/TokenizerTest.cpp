/*
 * Runs single ini lines through the tokenizer and compares the type, text and numeric value at
 * each position with a table of expectations. Further tests cover reads past the last token and a
 * quote that is never closed. Separators and comments yield no tokens, so positions count only
 * what is left.
 */
#include "description/Tokenizer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

struct Tok
{
    int type;
    std::wstring text;
    // Tokens other than numbers are expected to have the value 0, so that reading a word as a
    // number is well defined.
    double value;
};

struct Case
{
    const char* name;
    std::wstring line;
    std::vector<Tok> tokens;
};

const int W = IniToken::WORD, N = IniToken::NUMBER, Q = IniToken::QUOTED,
          BK = IniToken::BRACKETED, BR = IniToken::BRACED, D = IniToken::DIRECTIVE,
          C = IniToken::COLON;

// Some outcomes depend on context. A semicolon starts a comment after a blank but is skipped
// directly after a separator, and on a directive line it never ends the line. A colon is a token
// of its own between words, yet stays part of the text inside brackets. The last case has 401
// digits, beyond the range of a double, so its value is infinite while its text is kept whole.
const std::vector<Case> cases = {
    {"scalar line", L"reqFuel = scalar, U08, 2, \"ms\", 0.1, 0",
     {{W, L"reqFuel", 0}, {W, L"scalar", 0}, {W, L"U08", 0}, {N, L"2", 2}, {Q, L"ms", 0},
      {N, L"0.1", 0.1}, {N, L"0", 0}}},
    {"section header", L"[Constants]", {{BK, L"Constants", 0}}},
    {"braced expression keeps inner blanks", L"afr = { lambda * 14.7 }",
     {{W, L"afr", 0}, {BR, L" lambda * 14.7 ", 0}}},
    {"negative number", L"-40", {{N, L"-40", -40}}},
    {"leading dot is skipped", L".5", {{N, L"5", 5}}},
    {"no exponent", L"1e3", {{N, L"1", 1}, {W, L"e3", 0}}},
    {"no hex", L"0x1F", {{N, L"0", 0}, {W, L"x1F", 0}}},
    {"second dot ends the value", L"1.5.2", {{N, L"1.5.2", 1.5}}},
    {"lone minus", L"- x", {{N, L"-", 0}, {W, L"x", 0}}},
    {"directive with blanks", L"#  endif", {{D, L"#", 0}, {W, L"endif", 0}}},
    {"directive with name", L"#if CELSIUS", {{D, L"#", 0}, {W, L"if", 0}, {W, L"CELSIUS", 0}}},
    {"directive ignores comment marks", L"#if !A ; B",
     {{D, L"#", 0}, {W, L"if", 0}, {W, L"A", 0}, {W, L"B", 0}}},
    {"quotes keep separators and comment marks", L"x = \"a;b,c=d\"",
     {{W, L"x", 0}, {Q, L"a;b,c=d", 0}}},
    {"backslash stays", L"p = \"P\\001\"", {{W, L"p", 0}, {Q, L"P\\001", 0}}},
    {"semicolon right after a separator is skipped", L"key =;word",
     {{W, L"key", 0}, {W, L"word", 0}}},
    {"semicolon after a blank is a comment", L"key = ;word", {{W, L"key", 0}}},
    {"separators only", L" , = ,, ==", {}},
    {"comment ends the line", L"a ; b", {{W, L"a", 0}}},
    {"leading underscore is dropped", L"_name", {{W, L"name", 0}}},
    {"bits field with colon", L"x = bits, U08, 1, [4:7+1], \"a\", b",
     {{W, L"x", 0}, {W, L"bits", 0}, {W, L"U08", 0}, {N, L"1", 1}, {BK, L"4:7+1", 0},
      {Q, L"a", 0}, {W, L"b", 0}}},
    {"colon token", L"a:b", {{W, L"a", 0}, {C, L":", 0}, {W, L"b", 0}}},
    {"unclosed bracket runs to the end", L"[Con", {{BK, L"Con", 0}}},
    {"Latin-1 letters are no word characters", L"\u00e9t\u00e9 = 1",
     {{W, L"t", 0}, {N, L"1", 1}}},
    {"huge number", L"9" + std::wstring(400, L'9'), {{N, L"9" + std::wstring(400, L'9'), HUGE_VAL}}},
};

} // namespace

TEST(Tokenizer, SplitsLinesIntoTypedTokens)
{
    for (const Case& c : cases) {
        Tokenizer t;
        const size_t count = t.tokenize(wxString(c.line));
        // This has to be an ASSERT: the loop below indexes the expected tokens by the actual
        // count, and a larger count would read past their end.
        ASSERT_EQ(count, c.tokens.size()) << c.name;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(t.getType(i), c.tokens[i].type) << c.name << " token " << i;
            EXPECT_EQ(t.getText(i), wxString(c.tokens[i].text)) << c.name << " token " << i;
            EXPECT_DOUBLE_EQ(t.getValue(i), c.tokens[i].value) << c.name << " token " << i;
        }
    }
}

TEST(Tokenizer, PositionsPastTheEndReadAsNoToken)
{
    Tokenizer t;
    t.tokenize("a = 1");
    // The line yields two tokens, a and 1, because the equals sign is a separator. Position 2 is
    // thus the first one past the end.
    EXPECT_EQ(t.getText(2), "");
    EXPECT_EQ(t.getType(2), IniToken::NONE);
    EXPECT_EQ(t.getValue(2), 0.0);
    EXPECT_EQ(t.getValue(0), 0.0) << "a word has the value 0";
}

TEST(Tokenizer, UnclosedQuoteTakesTheRestAndIsLoggedOnce)
{
    LogCapture log;
    Tokenizer t;
    ASSERT_EQ(t.tokenize("name = \"open, 12 ; x"), 2u);
    EXPECT_EQ(t.getType(1), IniToken::QUOTED);
    // Inside the open quote the comma, the number and the semicolon are plain text, so everything
    // up to the end of the line lands in one token.
    EXPECT_EQ(t.getText(1), "open, 12 ; x");
    EXPECT_EQ(log.count("Closing quote not found!"), 1);
}
