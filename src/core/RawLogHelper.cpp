/*
 * Holds the header's key names and the arithmetic that places frame records and the GPS record in
 * a data block; isValidLayout builds on the other two functions.
 */
#include "core/RawLogHelper.h"

const char* const RawLogHelper::BLOCK_SIZE = "BlockSize";
const char* const RawLogHelper::DATA_LENGTH = "DataLength";
const char* const RawLogHelper::GPS_DATA_LENGTH = "GPSDataLength";
const char* const RawLogHelper::FIRMWARE_VERSION = "FirmwareVersion";
const char* const RawLogHelper::FIRMWARE_COMPILATION_TIME = "FirmwareCompilationTime";
const char* const RawLogHelper::FIRMWARE_SERIAL_NUMBER = "FirmwareSerialNumber";
const char* const RawLogHelper::GPS_DATA_FORMAT = "GPSDataFormat";
const char* const RawLogHelper::HEADER_LINE = "#Quor Log Header, 512 byte";
const char* const RawLogHelper::CHOOSER_WILDCARD =
    "Raw logs (*.quorlog)|*.quorlog|Log files (*.log, *.txt)|*.log;*.txt|Any files (*.*)|*.*";

int RawLogHelper::recordsPerBlock(int blockSize, int dataLength, int gpsLength)
{
    // The 1 keeps the last byte free for its 0x0A: 512-byte blocks, 20-byte records and 14 GPS
    // bytes give 497 / 20 = 24.
    return dataLength > 0 ? (blockSize - gpsLength - 1) / dataLength : 0;
}

int RawLogHelper::gpsPosition(int blockSize, int dataLength, int gpsLength)
{
    if (dataLength <= 0) {
        return 0;
    }
    // With the same sizes 12 bytes are left over, too few for 14, so the GPS record goes to 512 -
    // 20 - 12 = 480.
    const int rest = blockSize % dataLength;
    return rest >= gpsLength ? blockSize - rest : blockSize - dataLength - rest;
}

bool RawLogHelper::isValidLayout(int blockSize, int dataLength, int gpsLength)
{
    if (blockSize < MIN_BLOCK_SIZE || blockSize > MAX_BLOCK_SIZE || dataLength < 1 ||
        dataLength > MAX_DATA_LENGTH || gpsLength < 0 || dataLength + gpsLength > MAX_RECORD_SIZE) {
        return false;
    }
    if (recordsPerBlock(blockSize, dataLength, gpsLength) < 1) {
        return false;
    }
    // A GPS record longer than the frame record can still overrun: 5 and 14 bytes in 512 give
    // place 505, and the end at 519 is refused.
    return gpsLength == 0 || gpsPosition(blockSize, dataLength, gpsLength) + gpsLength <= blockSize;
}
