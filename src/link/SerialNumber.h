#pragma once

#include <wx/string.h>

#include <vector>

// The Tirel unit's serial number, carried in bytes 8 to 11 of its "Manmci"
// reply as a big-endian number offset by 0x01010100.
class SerialNumber
{
public:
    static constexpr size_t REPLY_LENGTH = 12;

    // Keeps a copy of the reply's bytes.
    SerialNumber(const unsigned char* reply, size_t length);
    virtual ~SerialNumber() = default;

    // False when the reply holds fewer than REPLY_LENGTH bytes.
    bool hasNumber() const { return m_bytes.size() >= REPLY_LENGTH; }
    // The number, or 0 without one.
    int getserialNumber() const;
    // "%i" of getserialNumber.
    wxString getSerialNumberText() const;
    // " %02X" per byte, of the first REPLY_LENGTH bytes at most.
    wxString toHexText() const;

private:
    std::vector<unsigned char> m_bytes;
};
