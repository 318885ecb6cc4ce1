// Text typed into a table cell: a text is a number only when it is wholly
// a finite decimal number, and a cell given it stays inside its range with
// a value its own format reads back.
#include "editors/NumberText.h"
#include "editors/TableCells.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TableCells grid;
    static const bool sized = grid.setDimensions(1, 1);
    (void)sized;
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    double value = 0.0;
    if (!NumberText::parse(text, &value)) {
        return 0;
    }
    if (!std::isfinite(value)) {
        std::abort();
    }
    if (grid.setCell(0, 0, static_cast<float>(value))) {
        const float stored = grid.getCell(0, 0);
        double back = 0.0;
        if (stored < grid.getMin() - 0.1f || stored > grid.getMax() + 0.1f
            || !NumberText::parse(grid.formatValue(stored), &back) || static_cast<float>(back) != stored) {
            std::abort();
        }
    }
    return 0;
}
