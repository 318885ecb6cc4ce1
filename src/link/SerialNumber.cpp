/*
 * Decodes the number from a private copy of the reply and renders it as text.
 */
#include "link/SerialNumber.h"

#include "base/Logger.h"
#include "base/Math.h"

#include <algorithm>
#include <cstdint>

// A null reply gives an empty vector whatever length says.
SerialNumber::SerialNumber(const unsigned char* reply, size_t length)
    : m_bytes(reply, reply + (reply ? length : 0))
{
}

int SerialNumber::getserialNumber() const
{
    if (!hasNumber()) {
        return 0;
    }
    const uint32_t raw = Math::getBigEndian(&m_bytes[8], 4);
    // The subtraction wraps unsigned: 01 01 01 05 gives 5, four zero bytes give -16843008.
    const int serial = static_cast<int32_t>(raw - 0x01010100u);
    Logger::log(Logger::MESSAGE, "SerialNumber::getserialNumber(): %d", serial);
    return serial;
}

wxString SerialNumber::getSerialNumberText() const
{
    return wxString::Format("%i", getserialNumber());
}

wxString SerialNumber::toHexText() const
{
    return Math::toHexString(m_bytes.data(), static_cast<int>(std::min(m_bytes.size(), REPLY_LENGTH)));
}
