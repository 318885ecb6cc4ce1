#pragma once

#include <wx/string.h>

// The firmware identity of the connected unit as its menu reports it.
class FirmwareInfo
{
public:
    // The keys of toString, shared with the raw log header.
    static const wxString KEY_COMPILATION_TIME;
    static const wxString KEY_SERIAL_NUMBER;
    static const wxString KEY_VERSION;

    virtual ~FirmwareInfo() = default;

    // Each setter drops white space at the text's end.
    void setCompilationTime(const wxString& text);
    void setVersion(const wxString& text);
    void setSerialNumber(const wxString& text);

    const wxString& getCompilationTime() const { return m_compilationTime; }
    const wxString& getVersion() const { return m_version; }
    const wxString& getSerialNumber() const { return m_serialNumber; }

    // "# key: value\n" for compilation time, serial number and version.
    wxString toString() const;

private:
    static wxString trimmed(const wxString& text);

    wxString m_compilationTime;
    wxString m_version;
    wxString m_serialNumber;
};
