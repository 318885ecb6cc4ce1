/*
 * Stores three identity texts and prints them as "#" lines. The setters pass their text through
 * trimmed, so toString adds the line ends itself and a line break at a value's end cannot split
 * its line.
 */
#include "link/FirmwareInfo.h"

const wxString FirmwareInfo::KEY_COMPILATION_TIME = "FirmwareCompilationTime";
const wxString FirmwareInfo::KEY_SERIAL_NUMBER = "FirmwareSerialNumber";
const wxString FirmwareInfo::KEY_VERSION = "FirmwareVersion";

wxString FirmwareInfo::trimmed(const wxString& text)
{
    // Trim changes the string in place, so it works on a copy; true means the right end, and
    // leading blanks stay.
    wxString out(text);
    out.Trim(true);
    return out;
}

void FirmwareInfo::setCompilationTime(const wxString& text)
{
    m_compilationTime = trimmed(text);
}

void FirmwareInfo::setVersion(const wxString& text)
{
    m_version = trimmed(text);
}

void FirmwareInfo::setSerialNumber(const wxString& text)
{
    m_serialNumber = trimmed(text);
}

wxString FirmwareInfo::toString() const
{
    wxString out;
    out << "# " << KEY_COMPILATION_TIME << ": " << m_compilationTime << "\n";
    out << "# " << KEY_SERIAL_NUMBER << ": " << m_serialNumber << "\n";
    out << "# " << KEY_VERSION << ": " << m_version << "\n";
    return out;
}
