#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <vector>

// How the unit's tuning data is split into pages and which texts read,
// write and burn them. Page numbers are the values of "pageActivate"; the
// per-page lists are indexed by a number's position in that list.
class ControllerDescriptor
{
public:
    ControllerDescriptor() = default;
    virtual ~ControllerDescriptor() = default;

    // Position of the page number in pageActivate (first occurrence), -1
    // when it is not listed.
    int getPageIndex(int pageNo) const;
    // -1 when the number is not listed or its position has no size.
    int getPageSize(int pageNo) const;
    // The page number at a position, -1 past the end.
    int getPageActivate(size_t position) const;
    // Empty when the number is not listed or its position has no entry.
    wxString getPageReadCommand(int pageNo) const;
    wxString getPageValueWrite(int pageNo) const;

    // Taken only when the count equals nPages; false otherwise.
    bool setPageSizes(const std::vector<int>& sizes);
    void setPageActivate(const std::vector<int>& pages) { m_pageActivate = pages; }
    void setPageReadCommands(const wxArrayString& commands) { m_pageReadCommand = commands; }
    void setPageValueWrites(const wxArrayString& commands) { m_pageValueWrite = commands; }
    void setPageChunkWrites(const wxArrayString& commands) { m_pageChunkWrite = commands; }
    void setInterWriteDelay(int delay) { m_interWriteDelay = delay; }
    void setWriteBlocks(bool on) { m_writeBlocks = on; }
    void setBigEndian(bool big) { m_bigEndian = big; }
    void setNPages(int n) { m_nPages = n; }
    void setBurnCommand(const wxString& command) { m_burnCommand = command; }

    int getNPages() const { return m_nPages; }
    const wxString& getBurnCommand() const { return m_burnCommand; }
    int getInterWriteDelay() const { return m_interWriteDelay; }
    bool getWriteBlocks() const { return m_writeBlocks; }
    bool isBigEndian() const { return m_bigEndian; }
    const std::vector<int>& getPageSizes() const { return m_pageSize; }
    const std::vector<int>& getPageActivateList() const { return m_pageActivate; }

    // Dumps of the lists for the log.
    wxString dumpPageSize() const;
    wxString dumpPageActivate() const;
    wxString dumpPageReadCommand() const;
    wxString dumpPageValueWrite() const;
    wxString dumpPageChunkWrite() const;

private:
    int m_interWriteDelay = 1;
    bool m_writeBlocks = true;
    bool m_bigEndian = true;
    int m_nPages = 6;
    wxString m_burnCommand = "B";
    std::vector<int> m_pageSize;
    std::vector<int> m_pageActivate;
    wxArrayString m_pageReadCommand;
    wxArrayString m_pageValueWrite;
    wxArrayString m_pageChunkWrite;
};
