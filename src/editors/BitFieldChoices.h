#pragma once

#include <wx/string.h>

#include <vector>

class Symbol;

// The items of a bit field's combo box: for each raw value 0 .. 2^w - 1
// the value's bit name, or its number plus the bit offset when the names
// run out; a name "INVALID" gives no item.
class BitFieldChoices
{
public:
    struct Item
    {
        wxString text;
        int value;
    };

    // False, with no items, for a field whose bits are not 0 <= low <=
    // high <= 7 (the unit's bit fields live in one byte).
    static bool build(const Symbol& symbol, std::vector<Item>* items);
};
