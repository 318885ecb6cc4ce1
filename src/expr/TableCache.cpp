#include "expr/TableCache.h"

#include <string_view>
#include <unordered_map>

namespace {

struct NameHash
{
    size_t operator()(const wxString& s) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(s.wx_str(), s.length()));
    }
};

std::unordered_map<wxString, ArrayOfDouble, NameHash>& tables()
{
    static std::unordered_map<wxString, ArrayOfDouble, NameHash> map;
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

const ArrayOfDouble* TableCache::insert(const wxString& name, ArrayOfDouble values)
{
    // Nodes of an unordered_map never move, so earlier pointers stay valid.
    return &tables().emplace(name, std::move(values)).first->second;
}
