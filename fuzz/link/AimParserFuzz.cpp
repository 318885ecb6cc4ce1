// Bytes from the line through the AIM packet parser, byte by byte and in
// five-byte blocks: only the defined results, and every packet it reports
// carries its checksum.
#include "link/AIMParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkPacket(const AIMParser& parser)
{
    const unsigned sum = parser.getChannel() + AIMParser::SYNC_BYTE + parser.getHigh() + parser.getLow();
    if ((sum & 0xFF) != parser.getChecksum() || parser.getValue() != parser.getHigh() * 256 + parser.getLow()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AIMParser bytes;
    for (size_t i = 0; i < size; ++i) {
        const int r = bytes.parseByte(data[i]);
        if (r != 0 && (r < 2 || r > 6)) {
            std::abort();
        }
        if (r == AIMParser::PACKET) {
            checkPacket(bytes);
        }
    }
    AIMParser blocks;
    for (size_t i = 0; i + 5 <= size; i += 5) {
        const int r = blocks.parseBlock(data + i);
        if (r != AIMParser::PACKET && r != 4 && r != 1 && r != 2 && r != -1) {
            std::abort();
        }
        if (r == AIMParser::PACKET) {
            checkPacket(blocks);
        }
    }
    return 0;
}
