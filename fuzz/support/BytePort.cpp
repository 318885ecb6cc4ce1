#include "support/BytePort.h"

#include <algorithm>
#include <cstring>

int BytePort::send(const wxString& text)
{
    return static_cast<int>(text.length());
}

int BytePort::sendCommand(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

int BytePort::SendString(const unsigned char*, int length)
{
    return length;
}

int BytePort::sendChunked(const unsigned char*, unsigned length, unsigned)
{
    return static_cast<int>(length);
}

int BytePort::read(unsigned char* buffer, unsigned length)
{
    return read(buffer, length, length);
}

int BytePort::read(unsigned char* buffer, unsigned, unsigned maximum)
{
    return take(buffer, maximum);
}

int BytePort::readUntil(unsigned char** buffer, const char*, int)
{
    *buffer = new unsigned char[1]{0};
    return 0;
}

int BytePort::take(unsigned char* buffer, size_t length)
{
    const size_t n = std::min(length, left());
    std::memcpy(buffer, m_data + m_pos, n);
    m_pos += n;
    return static_cast<int>(n);
}
