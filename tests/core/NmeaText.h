#pragma once

#include <cstdio>
#include <string>

// "$" + body + "*" + the XOR checksum in two hex digits + CR LF.
inline std::string nmeaSentence(const std::string& body)
{
    unsigned char sum = 0;
    for (unsigned char c : body) {
        sum ^= c;
    }
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
    return "$" + body + tail;
}
