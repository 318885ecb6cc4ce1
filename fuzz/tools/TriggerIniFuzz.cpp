// trigger.ini from users: the bytes as the file, split into words and
// parsed as the generator's arguments; an accepted list renders its first
// few hundred frames into memory, and its type, cam and amplitude texts
// build the panel's loop.
#include "tools/SignalGenWx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string setUp()
{
    // The generator's trace would measure the console, not the generator.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::abort();
    }
    char dirTemplate[] = "/tmp/orvex-fuzz-trigger-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (dir == nullptr) {
        std::abort();
    }
    return std::string(dir) + "/trigger.ini";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = setUp();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SignalGenWx gen;
    wxArrayString list;
    if (gen.readIniFile(wxString::FromUTF8(path.c_str()), list) != 0) {
        __builtin_trap();
    }
    std::vector<std::string> argv;
    gen.toArgv(list, argv);
    if (gen.parse_args(argv) == 0) {
        std::vector<uint8_t> frames;
        gen.render_frames(frames, 300);
        if (frames.size() > 300 * 4 || frames.size() % 4 != 0) {
            __builtin_trap();
        }
    }
    if (argv.size() >= 6) {
        constexpr uint64_t n = 200;
        std::vector<uint8_t> cycle(44 + 4 * n);
        const uint16_t rpm = static_cast<uint16_t>(size * 37 + 1);
        SignalGen loop;
        loop.generate_trigger_cycle(cycle.data(), n, rpm, argv[1], argv[4], argv[5]);
    }
    return 0;
}
