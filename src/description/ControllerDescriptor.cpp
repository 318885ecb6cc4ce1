/*
 * Looks up per-page data and turns the page lists into log text. A lookup first turns the page
 * number into its position in m_pageActivate, then entryAt reads the wanted list at that position.
 * The lists are set separately and can differ in length, so a short one gives the missing value
 * instead of a read past its end. With pages 4, 7 and sizes 100, 200, page 7 is at position 1 and
 * gets 200.
 */
#include "description/ControllerDescriptor.h"

#include <algorithm>

namespace {

// Each entry ends in ", ", the last one too; an empty list gives the title alone.
wxString dumpTexts(const char* title, const wxArrayString& list)
{
    wxString s = title;
    for (size_t i = 0; i < list.size(); ++i) {
        s += wxString::Format("%d : %s, ", static_cast<int>(i), list[i]);
    }
    return s;
}

wxString dumpNumbers(const char* title, const std::vector<int>& list)
{
    wxString s = title;
    for (size_t i = 0; i < list.size(); ++i) {
        s += wxString::Format("%d : %d, ", static_cast<int>(i), list[i]);
    }
    return s;
}

// The entry at a page position of a per-page list; missing when the
// position is -1 (number not listed) or past the list's end.
template <class List, class Value>
Value entryAt(const List& list, int position, const Value& missing)
{
    if (position < 0 || static_cast<size_t>(position) >= list.size()) {
        return missing;
    }
    return list[static_cast<size_t>(position)];
}

} // namespace

int ControllerDescriptor::getPageIndex(int pageNo) const
{
    // A number listed twice resolves to its first position, so per-page entries at the later
    // position are not reached by number.
    const auto it = std::find(m_pageActivate.begin(), m_pageActivate.end(), pageNo);
    return it == m_pageActivate.end() ? -1 : static_cast<int>(it - m_pageActivate.begin());
}

int ControllerDescriptor::getPageSize(int pageNo) const
{
    return entryAt(m_pageSize, getPageIndex(pageNo), -1);
}

int ControllerDescriptor::getPageActivate(size_t position) const
{
    return position < m_pageActivate.size() ? m_pageActivate[position] : -1;
}

wxString ControllerDescriptor::getPageReadCommand(int pageNo) const
{
    return entryAt(m_pageReadCommand, getPageIndex(pageNo), wxString());
}

wxString ControllerDescriptor::getPageValueWrite(int pageNo) const
{
    return entryAt(m_pageValueWrite, getPageIndex(pageNo), wxString());
}

bool ControllerDescriptor::setPageSizes(const std::vector<int>& sizes)
{
    // The page count must be set before the sizes, or they are checked against the default of 6.
    // The sign test guards the cast, which would turn a negative count into a huge one. A refusal
    // leaves the earlier sizes in place.
    if (m_nPages < 0 || sizes.size() != static_cast<size_t>(m_nPages)) {
        return false;
    }
    m_pageSize = sizes;
    return true;
}

wxString ControllerDescriptor::dumpPageSize() const
{
    return dumpNumbers("PageSize : ", m_pageSize);
}

wxString ControllerDescriptor::dumpPageActivate() const
{
    return dumpNumbers("PageActivate : ", m_pageActivate);
}

wxString ControllerDescriptor::dumpPageReadCommand() const
{
    return dumpTexts("pageReadCommand : ", m_pageReadCommand);
}

wxString ControllerDescriptor::dumpPageValueWrite() const
{
    return dumpTexts("pageValueWrite : ", m_pageValueWrite);
}

wxString ControllerDescriptor::dumpPageChunkWrite() const
{
    return dumpTexts("pageChunkWrite : ", m_pageChunkWrite);
}
