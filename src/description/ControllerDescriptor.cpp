#include "description/ControllerDescriptor.h"

#include <algorithm>

namespace {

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

} // namespace

int ControllerDescriptor::getPageIndex(int pageNo) const
{
    const auto it = std::find(m_pageActivate.begin(), m_pageActivate.end(), pageNo);
    return it == m_pageActivate.end() ? -1 : static_cast<int>(it - m_pageActivate.begin());
}

int ControllerDescriptor::getPageSize(int pageNo) const
{
    const int i = getPageIndex(pageNo);
    if (i < 0 || static_cast<size_t>(i) >= m_pageSize.size()) {
        return -1;
    }
    return m_pageSize[static_cast<size_t>(i)];
}

int ControllerDescriptor::getPageActivate(size_t position) const
{
    return position < m_pageActivate.size() ? m_pageActivate[position] : -1;
}

wxString ControllerDescriptor::getPageReadCommand(int pageNo) const
{
    const int i = getPageIndex(pageNo);
    if (i < 0 || static_cast<size_t>(i) >= m_pageReadCommand.size()) {
        return wxString();
    }
    return m_pageReadCommand[static_cast<size_t>(i)];
}

wxString ControllerDescriptor::getPageValueWrite(int pageNo) const
{
    const int i = getPageIndex(pageNo);
    if (i < 0 || static_cast<size_t>(i) >= m_pageValueWrite.size()) {
        return wxString();
    }
    return m_pageValueWrite[static_cast<size_t>(i)];
}

bool ControllerDescriptor::setPageSizes(const std::vector<int>& sizes)
{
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
