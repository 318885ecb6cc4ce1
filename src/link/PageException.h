#pragma once

#include <wx/string.h>

#include <cstdint>

// One failed boot-loader operation on one page. The dialects retry on it.
class PageException
{
public:
    enum Kind {
        SELECT_FAILED = 1,    // the unit did not acknowledge the page address
        CHECKSUM_MISMATCH = 2,
        WRITE_FAILED = 3,     // not every page byte went out
        WRITE_SYNC = 4,       // the reply after the page checksum had the wrong length
        WRITE_CHECKSUM = 5,   // the unit answered the page checksum with a byte other than CR
    };

    PageException(int type, int page) : m_type(type), m_page(page) {}
    virtual ~PageException() = default;

    wxString getMessage() const;

    int getType() const { return m_type; }
    int getPage() const { return m_page; }
    uint32_t getFileCheckSum() const { return m_fileCheckSum; }
    uint32_t getEcuCheckSum() const { return m_ecuCheckSum; }
    void setCheckSums(uint32_t file, uint32_t ecu)
    {
        m_fileCheckSum = file;
        m_ecuCheckSum = ecu;
    }

private:
    int m_type;
    uint32_t m_fileCheckSum = 0;
    uint32_t m_ecuCheckSum = 0;
    int m_page;
};
