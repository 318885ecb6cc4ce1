#pragma once

#include <cstddef>
#include <string>

struct stat;

// A regular file's bytes through plain system calls.
class FileBytes
{
public:
    // The whole file into data; false when it cannot be opened or read, or
    // is no regular file (a FIFO or device could block or never end), with
    // errno telling why (EISDIR for a folder). A file of more than maxSize
    // bytes gives false with tooLarge set (nothing much past the limit is
    // read). info, where given, receives the status of the file opened,
    // whose bytes data holds.
    static bool read(const char* fileName, std::string& data, size_t maxSize, bool& tooLarge,
                     struct stat* info = nullptr);
};
