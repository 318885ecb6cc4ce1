/*
 * Checks an expression evaluator through evaluate() alone: texts with their values, texts that
 * must raise a SyntaxError with an exact message, and divisions that must raise
 * ZeroDivideException. An evaluator keeps its last value between calls, so the table loops build a
 * fresh one for each row. The test on empty text reuses one evaluator instead, and its calls
 * depend on their order.
 */
#include "expr/Eval.h"

#include <gtest/gtest.h>

#include <string>

TEST(Eval, Values)
{
    // Semicolons and line breaks separate statements, and the last statement that holds something
    // gives the value: ";;5;;" is 5. A number ends before its second point, so "1.2.3" gives 1.2.
    const std::pair<const char*, double> cases[] = {
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"8/2/2", 2},
        {"1-2-3", -4},
        {"(2*(5+2))/8", 1.75},
        {"(2* (5 +  2 )) / 8", 1.75},
        {"3.5*1.12", 3.5 * 1.12},
        {"-2*3", -6},
        {"2--3", 5},
        {"1;2;3", 3},
        {"1\n2", 2},
        {";;5;;", 5},
        {"\t 7 \r\v\f", 7},
        {"0/5", 0},
        {".5", 0.5},
        {"5.", 5},
        {"1..2", 1},
        {"1.2.3", 1.2},
        {".", 0},
        {"1e3", 1},
        {"2)3", 3},
        {"2 3", 2},
        {"2 x", 2},
        {"2 = 3", 3},
    };
    for (const auto& c : cases) {
        Eval eval;
        EXPECT_DOUBLE_EQ(eval.evaluate(wxString::FromUTF8(c.first)), c.second) << c.first;
    }
}

TEST(Eval, EmptyTextGivesTheLastValue)
{
    Eval eval;
    EXPECT_EQ(eval.evaluate(""), 0.0);
    EXPECT_EQ(eval.evaluate("   "), 0.0);
    EXPECT_EQ(eval.evaluate("4"), 4.0);
    EXPECT_EQ(eval.evaluate(" ; "), 4.0);
    // The 6 is stored before 1/0 throws, which is why the next call still finds it.
    EXPECT_THROW(eval.evaluate("6; 1/0"), ZeroDivideException);
    EXPECT_EQ(eval.evaluate(""), 6.0) << "the last completed statement stays";
}

TEST(Eval, Errors)
{
    const std::string deepParens = std::string(100000, '(') + "1" + std::string(100000, ')');
    const std::string deepMinus = std::string(100000, '-') + "1";
    const std::pair<std::string, const char*> cases[] = {
        {"2+", "Primary symbol expected!\n"},
        {"*2", "Primary symbol expected!\n"},
        {"()", "Primary symbol expected!\n"},
        {"(1+2", "')' expected!\n"},
        {"2,5", "Bad token!"},
        {"2 # 5", "Bad token!"},
        {"caf\xc3\xa9", "Symbol not found: caf\n"},
        {"2*\xc3\xa9", "Bad token!"},
        {std::string("1+\0" "2", 4), "Bad token!"},
        {"2*pi", "Symbol not found: pi\n"},
        {"x_1", "Symbol not found: x\n"},
        {"x = 2", "Symbol not found: x\n"},
        {deepParens, "Expression nested too deeply!\n"},
        {deepMinus, "Expression nested too deeply!\n"},
    };
    for (const auto& c : cases) {
        Eval eval;
        try {
            // The size is passed because one row holds a NUL byte. Cut there, "1+" would give the
            // message for a missing operand instead of "Bad token!".
            eval.evaluate(wxString::FromUTF8(c.first.data(), c.first.size()));
            ADD_FAILURE() << c.first.substr(0, 20);
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.m_message, c.second) << c.first.substr(0, 20);
        }
    }
    for (const char* text : {"1/0", "1/(2-2)", "1/-0.0", "4/(0)"}) {
        Eval eval;
        EXPECT_THROW(eval.evaluate(text), ZeroDivideException) << text;
    }
    // One parenthesis fewer than the limit must still evaluate.
    const std::string nested = std::string(Eval::maxDepth - 1, '(') + "1" + std::string(Eval::maxDepth - 1, ')');
    Eval eval;
    EXPECT_EQ(eval.evaluate(nested), 1.0) << "nesting below the limit works";
}
