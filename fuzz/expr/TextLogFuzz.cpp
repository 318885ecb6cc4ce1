// Text files from users: the bytes as a text log, read twice into one
// reader as if a folder held two such files, and as a lookup-table file.
#include "FuzzSetup.h"

#include "expr/ExpressionFvTable.h"
#include "expr/QUORLogParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const char* bytes = reinterpret_cast<const char*>(data);
    QUORLogParser parser;
    parser.parseBytes(bytes, size, true);
    parser.parseBytes(bytes, size, true);
    const QUORDataLogDesc* desc = parser.getLogDesc();
    const ArrayOfDoubleRows& rows = desc->getRows();
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (double v : rows[i]) {
            sum += v;
        }
        if (rows[i].size() != desc->getColumnNames().size()) {
            __builtin_trap();
        }
    }

    // The same bytes as a lookup-table file; read directly, since the
    // table cache keeps every file it read for the whole run.
    for (double v : ExpressionFvTable::parseValues(std::string(reinterpret_cast<const char*>(data), size))) {
        sum += v;
    }
    return sum == 12345.678 ? 1 : 0;
}
