/*
 * Checks which items a bit field offers for its bit range, offset and names, written out as
 * text/value pairs, and that a range running backwards or reaching outside bits 0 to 7 gives none.
 */
#include "editors/BitFieldChoices.h"

#include "description/Symbol.h"

#include <gtest/gtest.h>

namespace {
Symbol bits(int lo, int hi, int ofs, const wxArrayString& names)
{
    Symbol s;
    s.setIdentity("field", "", true, 5, 1);
    s.setBits(lo, hi, ofs, names);
    return s;
}

wxString describe(const std::vector<BitFieldChoices::Item>& items)
{
    wxString out;
    for (const auto& i : items) {
        out << i.text << "/" << i.value << " ";
    }
    return out.Trim();
}
} // namespace

TEST(BitFieldChoices, NamesNumbersAndInvalidGaps)
{
    std::vector<BitFieldChoices::Item> items;
    wxArrayString names;
    names.Add("off");
    names.Add("INVALID");
    names.Add("on");
    // Two bits hold 0 to 3: INVALID drops 1, and 3, past the last name, shows its number.
    ASSERT_TRUE(BitFieldChoices::build(bits(0, 1, 0, names), &items));
    EXPECT_EQ(describe(items), "off/0 on/2 3/3");

    // Three bits give 0 to 7; the offset is added to the text only, so 0 reads 1.
    ASSERT_TRUE(BitFieldChoices::build(bits(1, 3, 1, wxArrayString()), &items));
    EXPECT_EQ(describe(items), "1/0 2/1 3/2 4/3 5/4 6/5 7/6 8/7");

    ASSERT_TRUE(BitFieldChoices::build(bits(7, 7, 0, wxArrayString()), &items));
    EXPECT_EQ(items.size(), 2u);
}

TEST(BitFieldChoices, RangesOutsideOneByteGiveNoItems)
{
    const int ranges[][2] = {{-1, -1}, {-2, 1}, {3, 2}, {0, 8}, {5, 31}, {0, 40}};
    for (const auto& r : ranges) {
        // One item to begin with, so an empty list shows that a refusal clears it.
        std::vector<BitFieldChoices::Item> items = {{"x", 1}};
        EXPECT_FALSE(BitFieldChoices::build(bits(r[0], r[1], 0, wxArrayString()), &items))
            << r[0] << ".." << r[1];
        EXPECT_TRUE(items.empty());
    }
}
