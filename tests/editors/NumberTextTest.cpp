/*
 * Checks that text is read as a number only when all of it is one finite decimal number, and that
 * printing and reading keep the point under a comma locale.
 */
#include "editors/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(NumberText, ReadsOnlyWholeFiniteDecimalNumbers)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"46", true, 46},    {" 12.5 ", true, 12.5}, {"-0.25", true, -0.25}, {"+3", true, 3},
        {".5", true, 0.5},   {"5.", true, 5},        {"1e2", true, 100},     {"2.5E-1", true, 0.25},
        {"", false, 0},      {".", false, 0},        {"-", false, 0},        {"12abc", false, 0},
        {"1,5", false, 0},   {"0x1A", false, 0},     {"nan", false, 0},      {"inf", false, 0},
        {"1e", false, 0},    {"1.2.3", false, 0},    {"--5", false, 0},      {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        // The value column counts for accepted text alone; the 0 in a refused row is not compared.
        EXPECT_EQ(NumberText::parse(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NumberText, PrintsWithAPointInAnyLocale)
{
    EXPECT_EQ(NumberText::format("%3.1f", 199.96), "200.0");
    EXPECT_EQ(NumberText::format("%4.0f", 7.0), "   7");
    // Without the German locale setlocale returns null and this part is skipped. The reset to "C"
    // keeps the comma from later tests.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(NumberText::format("%3.1f", 12.345), "12.3");
        double v = 0;
        EXPECT_TRUE(NumberText::parse("12.5", &v));
        EXPECT_DOUBLE_EQ(v, 12.5);
        std::setlocale(LC_NUMERIC, "C");
    }
}
