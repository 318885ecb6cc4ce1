/*
 * Keeps one process-wide map of tables; find and insert do no locking themselves and rely on the
 * caller holding mutex().
 */
#include "expr/TableCache.h"

#include "expr/TextHash.h"

#include <unordered_map>

namespace {

std::unordered_map<wxString, ArrayOfDouble, TextHash>& tables()
{
    // Built on first use, so it is ready even for callers running during static initialisation.
    static std::unordered_map<wxString, ArrayOfDouble, TextHash> map;
    return map;
}

} // namespace

std::mutex& TableCache::mutex()
{
    static std::mutex m;
    return m;
}

const ArrayOfDouble* TableCache::find(const wxString& name)
{
    const auto& map = tables();
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

// If the name is already present, emplace keeps the old list and the pointer returned is to that
// one.
const ArrayOfDouble* TableCache::insert(const wxString& name, ArrayOfDouble values)
{
    // Nodes of an unordered_map never move, so earlier pointers stay valid.
    return &tables().emplace(name, std::move(values)).first->second;
}
