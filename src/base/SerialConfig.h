#pragma once

#include <wx/string.h>

#include <mutex>
#include <string>

// One serial port's settings. Readers get copies, so a worker thread never
// holds text that the settings dialog replaces.
class SerialConfig
{
public:
    virtual ~SerialConfig() = default;

    wxString getPort() const;
    // The name in the C library's encoding, as the port is opened with it.
    std::string getPortCStr() const;
    void setPort(const wxString& port);

    int getBaudrate() const;
    void setBaudrate(int baudrate);

private:
    mutable std::mutex m_mutex;
    wxString m_port;
    std::string m_portCStr;
    int m_baudrate = 0;
};
