// Bytes from the line through the protocol's AIM frame reader, served by a
// port that hands out the input and then stays silent: every call ends,
// and a frame is written only where the channel table puts values.
#include "base/Logger.h"
#include "link/QuorProtocol.h"
#include "support/BytePort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool inTable(int offset)
{
    for (const int o : {0, 8, 12, 14, 16, 20, 22, 128}) {
        if (offset == o || offset == o + 1) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        Logger::setNullSink();
        // The protocol says goodbye on standard output.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    BytePort port(data, size);
    QuorProtocol protocol(&port, nullptr);
    unsigned char frame[QuorProtocol::FRAME_BUFFER_SIZE];
    std::memset(frame, 0xEE, sizeof(frame));
    // Each call either assembles a frame or gives up after four bad blocks;
    // a silent line ends every call, so the number of calls is bounded.
    for (size_t calls = 0; calls <= size / 5 + 1; ++calls) {
        const int r = protocol.getAIMFrame(frame);
        if (r != 15 && r != -1) {
            std::abort();
        }
        if (r == -1 && calls > size / 5) {
            break;
        }
    }
    for (int i = 0; i < QuorProtocol::FRAME_BUFFER_SIZE; ++i) {
        if (frame[i] != 0xEE && !inTable(i)) {
            std::abort();
        }
    }
    return 0;
}
