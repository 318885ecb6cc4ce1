#include "projects/FirmwareConfigItem.h"

#include "base/Logger.h"
#include "projects/WorkingDirectory.h"

#include <algorithm>
#include <iterator>

namespace {

const wchar_t* const ITEM_TYPES[] = {L"base",     L"header",         L"config", L"config_download",
                                     L"firmware", L"firmware_patch"};

// The item depth steps up the parent chain from item.
const FirmwareConfigItem* ancestor(const FirmwareConfigItem* item, size_t depth)
{
    for (; depth > 0; --depth) {
        item = item->m_parent;
    }
    return item;
}

// Whether an item's full path is relative, logged as every check is.
bool relativePath(const wxString& path)
{
    Logger::log(Logger::MESSAGE, "FirmwareConfigItem::IsRelative(): %s", path);
    return !path.StartsWith(L"/");
}

} // namespace

wxString FirmwareConfigItem::getFullPath() const
{
    // The chain ends before the first item met twice: hand-edited parent
    // names can name each other. It also ends at an absolute value (a file
    // chosen outside its parent's folder is stored so): the ancestors in
    // front of it would only make it wrong. Walked without a set and the
    // path built once, as the list's paths are asked for often.
    size_t count = 1;
    size_t length = m_value.length();
    const FirmwareConfigItem* loop = nullptr;
    const FirmwareConfigItem* first = this;
    for (const FirmwareConfigItem* p = m_parent; p != nullptr && !first->m_value.StartsWith(L"/");
         p = p->m_parent) {
        const FirmwareConfigItem* q = this;
        size_t i = 0;
        while (i < count && q != p) {
            q = q->m_parent;
            ++i;
        }
        if (i < count) {
            loop = p;
            break;
        }
        ++count;
        length += p->m_value.length() + 1;
        first = p;
    }
    wxString path;
    path.reserve(length);
    for (size_t depth = count; depth-- > 0;) {
        path += ancestor(this, depth)->m_value;
        if (depth > 0) {
            path += L'/';
        }
    }
    if (!Logger::isDiscarding()) {
        // The path as each parent extends it.
        for (size_t depth = 1, from = path.length() - m_value.length(); depth < count; ++depth) {
            from -= ancestor(this, depth)->m_value.length() + 1;
            Logger::log(Logger::MESSAGE, "FirmwareConfigItem getFullPath() path: %s", path.Mid(from));
        }
    }
    if (loop) {
        Logger::log(Logger::WARNING, "FirmwareConfigItem::getFullPath() parent loop at %s", loop->m_name);
    }
    return path;
}

bool FirmwareConfigItem::IsRelative() const
{
    return relativePath(getFullPath());
}

wxString FirmwareConfigItem::getAbsolutePath() const
{
    // One walk up the parents: a loop among them is logged once.
    const wxString path = getFullPath();
    if (!relativePath(path)) {
        return path;
    }
    const wxString cwd = WorkingDirectory::GetCwd();
    wxString absolute;
    absolute.reserve(cwd.length() + 1 + path.length());
    absolute << cwd << L'/' << path;
    return absolute;
}

wxString FirmwareConfigItem::getDirectory() const
{
    wxString dir = getAbsolutePath();
    const int slash = dir.Find('/', true);
    if (slash == wxNOT_FOUND) {
        return wxString();
    }
    dir.Truncate(static_cast<size_t>(slash));
    while (dir.length() > 1 && dir.EndsWith(L"/")) {
        dir.RemoveLast();
    }
    return dir.empty() ? wxString(L"/") : dir;
}

wxString FirmwareConfigItem::getParentPath() const
{
    return m_parent ? m_parent->getFullPath() : WorkingDirectory::GetCwd();
}

void FirmwareConfigItem::print() const
{
    Logger::log(Logger::MESSAGE, " name: %s value: %s type: %s", m_name, m_value, m_type);
    Logger::log(Logger::MESSAGE, " mandatory: %i:", m_mandatory ? 1 : 0);
    Logger::log(Logger::MESSAGE, " active: %i:", m_active ? 1 : 0);
    Logger::log(Logger::MESSAGE, " isFile: %i:", m_isFile ? 1 : 0);
}

bool FirmwareConfigItem::isItemType(const wxString& type)
{
    return std::find(std::begin(ITEM_TYPES), std::end(ITEM_TYPES), type) != std::end(ITEM_TYPES);
}
