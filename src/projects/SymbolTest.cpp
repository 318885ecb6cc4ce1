/*
 * Keeps named records in one map; initSymbolTest() must run before getSymbolTest() can find them.
 */
#include "projects/SymbolTest.h"

#include <map>
#include <memory>

namespace {

std::map<wxString, std::unique_ptr<SymbolTest>>& records()
{
    static std::map<wxString, std::unique_ptr<SymbolTest>> all;
    return all;
}

} // namespace

void SymbolTest::initSymbolTest()
{
    struct Record
    {
        const char* name;
        int first;
        int second;
    };
    for (const Record& r : {Record{"rpm", 14, 2}, Record{"tpsADC", 8, 1}, Record{"mapADC", 4, 2},
                            Record{"map", 4, 2}}) {
        auto test = std::make_unique<SymbolTest>();
        test->setName(r.name);
        test->setFirst(r.first);
        test->setSecond(r.second);
        // Assigning under an existing name destroys the previous record, so pointers obtained from
        // getSymbolTest() do not survive another initSymbolTest() call.
        records()[r.name] = std::move(test);
    }
}

SymbolTest* SymbolTest::getSymbolTest(const wxString& name)
{
    const auto it = records().find(name);
    return it == records().end() ? nullptr : it->second.get();
}
