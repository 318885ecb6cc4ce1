#pragma once

#include "expr/ArrayOfDouble.h"
#include "expr/ExpressionBase.h"

#include <wx/arrstr.h>

#include <string>

// table(key, "name"): the value at position key among the value lines of
// the file "name" in the config folder. Files are read once per run into
// the process-wide TableCache; failures push -1 after an error line.
class ExpressionFvTable : public ExpressionBase
{
public:
    ExpressionFvTable() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "table"; }

    // Reads the file and enters it in the cache; false, with nothing
    // entered and no message, when it cannot be read or the name does not
    // name a file in the config folder. Call with the cache's lock held.
    static bool loadTable(const wxString& name);
    // The value at key of a cached table, or -1 after an error line.
    static double getTableValue(const wxString& name, int32_t key);
    // The values of the value lines of a table file's bytes, in file order.
    static ArrayOfDouble parseValues(const std::string& bytes);
    // The tokens of a line, cut at runs of blanks, tabs and ';'.
    static wxArrayString splitLine(const wxString& line);
    // True when name is a plain file name: no folder part, no "..", no
    // drive, so that it can only name a file in the config folder.
    static bool isPlainFileName(const wxString& name);

private:
    static double valueAt(const ArrayOfDouble& values, int32_t key);
};
