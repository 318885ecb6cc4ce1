#pragma once

#include "link/CommunicationBase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A fuzz input as the serial line: reads hand out what is left of the
// bytes, then the line stays silent; writes go nowhere.
class BytePort : public CommunicationBase
{
public:
    BytePort(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    int send(const wxString& text) override;
    int sendCommand(const char* text) override;
    int SendString(const unsigned char* data, int length) override;
    int sendChunked(const unsigned char* data, unsigned length, unsigned chunk) override;
    int read(unsigned char* buffer, unsigned length) override;
    int read(unsigned char* buffer, unsigned expected, unsigned maximum) override;
    int readUntil(unsigned char** buffer, const char* end, int timeoutMs) override;
    void setBaud(int) override {}
    int getBaud() override { return 19200; }
    void close() override {}
    int flushInput() override { return 0; }

protected:
    size_t left() const { return m_size - m_pos; }
    // Copies up to length of the bytes left and moves past them.
    int take(unsigned char* buffer, size_t length)
    {
        const size_t n = std::min(length, left());
        std::memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
