/*
 * Guards a port name, kept in two encodings, and a baud rate with one mutex.
 */
#include "base/SerialConfig.h"

#include "base/UnicodeHelper.h"

wxString SerialConfig::getPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Building from the raw characters gives the caller its own buffer, shared with no other
    // thread.
    return wxString(m_port.wc_str());
}

std::string SerialConfig::getPortCStr() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_portCStr;
}

void SerialConfig::setPort(const wxString& port)
{
    // Converted before locking, so readers wait only for the two assignments.
    std::string narrow = UnicodeHelper::toCString(port);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = wxString(port.wc_str());
    m_portCStr = std::move(narrow);
}

int SerialConfig::getBaudrate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_baudrate;
}

void SerialConfig::setBaudrate(int baudrate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baudrate = baudrate;
}
