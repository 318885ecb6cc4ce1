/*
 * Stands in for a line that accepts every write whole and discards it, while both reads draw on
 * one shared position through take().
 */
#include "support/BytePort.h"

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
    return take(buffer, length);
}

int BytePort::read(unsigned char* buffer, unsigned, unsigned maximum)
{
    // The expected count is ignored: with 3 bytes left and a maximum of 8, 3 come back.
    return take(buffer, maximum);
}

int BytePort::readUntil(unsigned char** buffer, const char*, int)
{
    *buffer = new unsigned char[1]{0};
    return 0;
}
