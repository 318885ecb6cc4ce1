/*
 * Turns a symbol's bit range into pairs of text and raw value for a combo box.
 */
#include "editors/BitFieldChoices.h"

#include "description/Symbol.h"

bool BitFieldChoices::build(const Symbol& symbol, std::vector<Item>* items)
{
    items->clear();
    const int lo = symbol.getBitLo();
    const int hi = symbol.getBitHi();
    if (lo < 0 || hi < lo || hi > 7) {
        return false;
    }
    // Bits 2 to 4 give 1 << 3, so raw values 0 to 7.
    const int count = 1 << (hi - lo + 1);
    const wxArrayString& names = symbol.getBitNames();
    for (int v = 0; v < count; ++v) {
        wxString text = static_cast<size_t>(v) < names.size()
                            ? names[v]
                            : wxString::Format("%d", v + symbol.getBitOfs());
        // A skipped name leaves a gap, so an item's position can differ from its value.
        if (text == "INVALID") {
            continue;
        }
        items->push_back({text, v});
    }
    return true;
}
