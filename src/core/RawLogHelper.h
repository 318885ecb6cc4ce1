#pragma once

// The raw log format (".quorlog"): a 512-byte text header block of
// "key=value" lines (0x0A after each, zeros after the last, 0x0A in byte
// 511), then data blocks of BlockSize bytes. A data block holds k frame
// records of DataLength bytes from its start, the GPS record of
// GPSDataLength bytes at gpsPosition, zeros elsewhere and 0x0A in its last
// byte (unless the GPS record ends there).
class RawLogHelper
{
public:
    RawLogHelper() = delete;

    static const char* const BLOCK_SIZE;
    static const char* const DATA_LENGTH;
    static const char* const GPS_DATA_LENGTH;
    static const char* const FIRMWARE_VERSION;
    static const char* const FIRMWARE_COMPILATION_TIME;
    static const char* const FIRMWARE_SERIAL_NUMBER;
    // Reserved: never written, never read.
    static const char* const GPS_DATA_FORMAT;

    static const char* const HEADER_LINE; // "#Quor Log Header, 512 byte"
    // What the raw-log choosers list: raw logs first, then the text
    // files and every file.
    static const char* const CHOOSER_WILDCARD;
    static constexpr int HEADER_SIZE = 512;
    static constexpr int MIN_BLOCK_SIZE = 512;
    static constexpr int MAX_BLOCK_SIZE = 65536;
    // A record and its GPS record fill at most one ring slot; frames are
    // at most 242 bytes.
    static constexpr int MAX_RECORD_SIZE = 256;
    static constexpr int MAX_DATA_LENGTH = 242;
    static constexpr int GPS_RECORD_LENGTH = 14;

    // k: the most records with k x dataLength + gpsLength < blockSize.
    static int recordsPerBlock(int blockSize, int dataLength, int gpsLength);
    // P: right after the last record when the rest of the block holds the
    // GPS record, else one record earlier.
    static int gpsPosition(int blockSize, int dataLength, int gpsLength);
    // The sizes make a block the format can hold: block size and data
    // length in their ranges, at least one record per block, the GPS
    // record inside the block.
    static bool isValidLayout(int blockSize, int dataLength, int gpsLength);
};
