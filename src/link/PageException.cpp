/*
 * Turns a failed page operation's type and page number into one line of text; only the checksum
 * mismatch also shows the two sums.
 */
#include "link/PageException.h"

wxString PageException::getMessage() const
{
    switch (m_type) {
    case SELECT_FAILED:
        return wxString::Format("Fatal error: OUT OF SYNC unable to send address at page: %i", m_page);
    case CHECKSUM_MISMATCH:
        // Both sums print as zero unless setCheckSums was called first; 0x1A2B comes out as
        // 0x00001A2B.
        return wxString::Format("CheckSum error at page: %i (file: 0x%08X ecu: 0x%08X)", m_page,
                                static_cast<unsigned>(m_fileCheckSum), static_cast<unsigned>(m_ecuCheckSum));
    case WRITE_FAILED:
        return wxString::Format("Page write error at page: %i!", m_page);
    case WRITE_SYNC:
        return wxString::Format("Page write sync error at page: %i!", m_page);
    case WRITE_CHECKSUM:
        return wxString::Format("Page write checksum error at page: %i!", m_page);
    default:
        return "Page write OK!";
    }
}
