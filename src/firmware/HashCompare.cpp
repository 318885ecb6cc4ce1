/*
 * Walks the unit's values, looks each key up in the map built from the files, and collects missing
 * and differing keys in a CompareResult. Both compare() overloads share compareMaps(), which picks
 * the matching compareValue() by value type. Near matches of "j" keys are tolerated and not
 * recorded.
 */
#include "firmware/HashCompare.h"

#include "base/Logger.h"

#include <cstdlib>

namespace {

bool isCellKey(const wxString& key)
{
    return !key.empty() && key[0] == 'j';
}

// Out-of-range values become 0 instead of being clipped: 300 gives 0, not 255.
int asByte(int value)
{
    return value >= 0 && value <= 255 ? value : 0;
}

} // namespace

template <typename Map>
std::unique_ptr<CompareResult> HashCompare::compareMaps(const Map& fileMap, const Map& unitMap)
{
    auto result = std::make_unique<CompareResult>(static_cast<int>(unitMap.size()));
    for (const auto& entry : unitMap) {
        const auto file = fileMap.find(entry.first);
        if (file == fileMap.end()) {
            Logger::logText(Logger::MESSAGE, "HashCompare::compare() Key not found: " + entry.first);
            // Only DIFFERENT is recorded below; EQUAL_CELL passes like EQUAL.
            result->m_missingKeys.Add(entry.first);
        } else if (compareValue(entry.first, file->second, entry.second) == DIFFERENT) {
            Logger::logText(Logger::MESSAGE, "HashCompare::compare() Value is different in key: " + entry.first);
            result->m_differingKeys.Add(entry.first);
        }
    }
    return result;
}

std::unique_ptr<CompareResult> HashCompare::compare(const StringHash& fileMap, const StringHash& unitMap)
{
    return compareMaps(fileMap, unitMap);
}

std::unique_ptr<CompareResult> HashCompare::compare(const IntHash& fileMap, const IntHash& unitMap)
{
    return compareMaps(fileMap, unitMap);
}

int HashCompare::compareValue(const wxString& key, const wxString& fileValue, const wxString& unitValue)
{
    if (fileValue.IsSameAs(unitValue, false)) {
        return EQUAL;
    }
    // Unlike the test above, this one respects case: "1A3" against "1A" is EQUAL_CELL, "1a3"
    // against "1A" DIFFERENT.
    if (isCellKey(key) && fileValue.Left(2) == unitValue.Left(2)) {
        return EQUAL_CELL;
    }
    return DIFFERENT;
}

int HashCompare::compareValue(const wxString& key, int fileValue, int unitValue)
{
    if (fileValue == unitValue) {
        return EQUAL;
    }
    if (!isCellKey(key)) {
        return DIFFERENT;
    }
    const int a = asByte(fileValue);
    const int b = asByte(unitValue);
    // Distinct inputs can meet here: 300 and -5 both become 0.
    if (a == b) {
        return EQUAL;
    }
    return std::abs(a - b) <= 2 ? EQUAL_CELL : DIFFERENT;
}
