// trigger.ini from users: the bytes as the file, split into words and
// parsed as the generator's arguments; an accepted list renders its first
// few hundred frames into memory, and its type, cam and amplitude texts
// build the panel's loop.
#include "support/WorkFolder.h"
#include "tools/SignalGenWx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One trigger.ini kept open and rewritten in place for every input, in
// the run's work folder: creating and truncating a file on disk per input
// cost more than everything the target tests.
struct IniFile {
    std::string path;
    int fd = -1;
};

IniFile setUp()
{
    // The generator's trace would measure the console, not the generator.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::abort();
    }
    IniFile file;
    file.path = fuzzWorkFolder("trigger") + "/trigger.ini";
    file.fd = ::open(file.path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (file.fd < 0) {
        std::abort();
    }
    return file;
}

const IniFile& iniFile()
{
    static const IniFile file = setUp();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IniFile& ini = iniFile();
    if (::ftruncate(ini.fd, 0) != 0 || ::pwrite(ini.fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    SignalGenWx gen;
    wxArrayString list;
    if (gen.readIniFile(wxString::FromUTF8(ini.path.c_str()), list) != 0) {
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
