#include "projects/FirmwareConfigItem.h"

#include "base/Logger.h"
#include "projects/Helper.h"

#include <unordered_set>

wxString FirmwareConfigItem::getFullPath() const
{
    wxString path = m_value;
    std::unordered_set<const FirmwareConfigItem*> seen{this};
    for (const FirmwareConfigItem* p = m_parent; p != nullptr; p = p->m_parent) {
        if (!seen.insert(p).second) {
            // Hand-edited parent names can name each other.
            Logger::log(Logger::WARNING, "FirmwareConfigItem::getFullPath() parent loop at %s", p->m_name);
            break;
        }
        path = p->m_value + L"/" + path;
        Logger::log(Logger::MESSAGE, "FirmwareConfigItem getFullPath() path: %s", path);
    }
    return path;
}

bool FirmwareConfigItem::IsRelative() const
{
    const wxString path = getFullPath();
    Logger::log(Logger::MESSAGE, "FirmwareConfigItem::IsRelative(): %s", path);
    return !path.StartsWith(L"/");
}

wxString FirmwareConfigItem::getAbsolutePath() const
{
    if (IsRelative()) {
        return Helper::GetCwd() + L"/" + getFullPath();
    }
    return getFullPath();
}

wxString FirmwareConfigItem::getDirectory() const
{
    const wxString path = getAbsolutePath();
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND) {
        return wxString();
    }
    wxString dir = path.Left(static_cast<size_t>(slash));
    while (dir.length() > 1 && dir.EndsWith(L"/")) {
        dir.RemoveLast();
    }
    return dir.empty() ? wxString(L"/") : dir;
}

wxString FirmwareConfigItem::getParentPath() const
{
    return m_parent ? m_parent->getFullPath() : Helper::GetCwd();
}

void FirmwareConfigItem::print() const
{
    Logger::log(Logger::MESSAGE, " name: %s value: %s type: %s", m_name, m_value, m_type);
    Logger::log(Logger::MESSAGE, " mandatory: %i:", m_mandatory ? 1 : 0);
    Logger::log(Logger::MESSAGE, " active: %i:", m_active ? 1 : 0);
    Logger::log(Logger::MESSAGE, " isFile: %i:", m_isFile ? 1 : 0);
}
