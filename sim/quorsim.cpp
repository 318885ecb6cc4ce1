// quorsim: a simulated Quor unit on a pseudo-terminal, for running the
// program without hardware. Prints the device to connect to, keeps a
// stable link to it, and runs until interrupted.
#include "SimFrameGenerator.h"
#include "SimGpsReceiver.h"
#include "SimTuningPages.h"
#include "SimUnit.h"
#include "base/LineTime.h"
#include "link/EcuIds.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include <wx/init.h>
#include <wx/string.h>
#include <string>
#include <unistd.h>

namespace {

// Goes to stderr and leaves the exit code to the caller: 0 when help was asked for, 2 after a bad
// command line.
void usage()
{
    std::fprintf(stderr,
                 "usage: quorsim [--device n3|tirel|arm] [--state runtime|menu|boot|aim]\n"
                 "               [--baud RATE] [--link PATH] [--frame-length N] [--ini FILE]\n"
                 "               [--guard CODE] [--config DIR] [--trace]\n"
                 "  --device        the unit to simulate (n3)\n"
                 "  --state         the state it starts in (runtime)\n"
                 "  --baud          its application line rate (the device's own: 9600, Tirel 19200)\n"
                 "  --link          stable path linked to the device (/tmp/quorsim; \"\" for none)\n"
                 "  --frame-length  bytes of a runtime frame (56; with --ini the description's)\n"
                 "  --ini           lay runtime frames out as this ini description's output channels,\n"
                 "                  and the tuning pages as its paging keys\n"
                 "  --guard         the boot-loader guard code, when the settings give another\n"
                 "  --config        seed the configuration from DIR's global.h, config.txt and\n"
                 "                  tables.txt (the config folder beside quorsim)\n"
                 "  --trace         print the transcript as it grows\n"
                 "SIGUSR1 switches the unit off and on: it wakes in its boot loader and stays\n"
                 "there when an \"S\" arrives within 300 ms (the program's \"S\" flood).\n");
    std::fprintf(stderr, "%s", SimGpsReceiver::usage());
}

// STATE_NONE stands for an unknown name, which main() refuses. Whether the chosen device has the
// state is checked later, by the unit's constructor.
int stateFromName(const std::string& name)
{
    if (name == "runtime") {
        return STATE_RUNTIME;
    }
    if (name == "menu") {
        return STATE_MENU;
    }
    if (name == "boot") {
        return STATE_BOOT;
    }
    if (name == "aim") {
        return STATE_AIM;
    }
    return STATE_NONE;
}

// Accepts a whole decimal number from 0 to 1000000 and leaves out untouched otherwise. "9600"
// passes; "", "12x" and "-1" do not.
bool toInt(const char* text, int& out)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 1000000) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The folder quorsim was started from, with a separator at its end.
std::string programFolder()
{
    char path[4096];
    // readlink writes no terminating zero, so the length it returns has to bound the string.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        return std::string();
    }
    const std::string exe(path, static_cast<size_t>(n));
    // For "/opt/quor/quorsim" this gives "/opt/quor/", ready for a name to be appended.
    return exe.substr(0, exe.rfind('/') + 1);
}

// An explicit folder must load; without one the program folder's sample
// seeds the store when it is there.
bool seedConfiguration(SimUnit& unit, const std::string& dir)
{
    // If the program's folder cannot be found, this comes to "config" in the working directory.
    const std::string folder = dir.empty() ? programFolder() + "config" : dir;
    std::string error;
    if (unit.configMenu().load(folder, error)) {
        // The tuning pages hold the same bytes from here on.
        std::printf("quorsim: configuration from %s (%zu bytes)\n", folder.c_str(),
                    unit.configMenu().store().size());
        return true;
    }
    std::fprintf(stderr, "quorsim: %s\n", error.c_str());
    // The error is printed in both cases, but it is fatal only for a folder the user named.
    if (!dir.empty()) {
        return false;
    }
    std::printf("quorsim: the configuration starts empty\n");
    return true;
}

} // namespace

// Reads the options, sets the unit up completely, starts it and then waits for signals. Returns 0
// after a normal end, 2 for a bad command line and 1 when the set-up fails.
int main(int argc, char** argv)
{
    // A test program on a slowed line hands its scale on to the unit it starts.
    LineTime::setScaleFromEnvironment();
    SimUnit::Options options;
    options.linkPath = "/tmp/quorsim";
    bool trace = false;
    // Remembers that a length was asked for, so that the one from the ini description does not
    // override it.
    bool lengthGiven = false;
    std::string ini;
    SimGpsReceiver::Options gpsOptions;
    gpsOptions.linkPath = "/tmp/quorgps";
    bool gpsWanted = false;
    std::string gpsError;
    std::string configDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Options without a value are tested before the check for a missing value, so they also
        // work as the last argument.
        if (arg == "--trace") {
            trace = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (const int taken = SimGpsReceiver::takeOption(arg, hasValue ? argv[i + 1] : nullptr, gpsOptions,
                                                                gpsWanted, gpsError);
                   taken != 0) {
            // Below zero is an error, zero means the option is not the receiver's, and above zero
            // is the number of arguments used.
            if (taken < 0) {
                std::fprintf(stderr, "quorsim: %s\n", gpsError.c_str());
                return 2;
            }
            // The loop itself steps on by one: an option with its value counts 2, so one more is
            // skipped here.
            i += taken - 1;
        } else if (!hasValue) {
            // An unknown option in last place ends here as well.
            usage();
            return 2;
        } else if (arg == "--device") {
            options.device = SimDeviceProfile::deviceFromName(argv[++i]);
            if (options.device < 0) {
                std::fprintf(stderr, "quorsim: unknown device %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--state") {
            options.state = stateFromName(argv[++i]);
            if (options.state == STATE_NONE) {
                std::fprintf(stderr, "quorsim: unknown state %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--baud") {
            // toInt() lets 0 through, but in the options 0 means the device's own rate, so it is
            // refused when given explicitly.
            if (!toInt(argv[++i], options.unitBaud) || options.unitBaud == 0) {
                std::fprintf(stderr, "quorsim: bad rate %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--link") {
            options.linkPath = argv[++i];
        } else if (arg == "--frame-length") {
            lengthGiven = true;
            // A length over 4096 is an error here; the unit would quietly limit it to 4096. Zero
            // is allowed.
            if (!toInt(argv[++i], options.frameLength) || options.frameLength > 4096) {
                std::fprintf(stderr, "quorsim: bad frame length %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--ini") {
            ini = argv[++i];
        } else if (arg == "--guard") {
            options.guardCode = argv[++i];
        } else if (arg == "--config") {
            configDir = argv[++i];
        } else {
            usage();
            return 2;
        }
    }

    // Only this thread takes the signals; the unit's thread never sees them.
    sigset_t signals;
    // Blocked before the unit's thread is started, because a new thread inherits the mask.
    // sigwait() below needs them blocked too: unblocked, a SIGUSR1 would end the process by its
    // default action.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Keeps wxWidgets initialised for the ini readers. Declared outside the try block, it outlives
    // the unit.
    wxInitializer wx;
    try {
        SimUnit unit(options);
        if (!ini.empty()) {
            std::vector<SimFrameField> layout;
            int length = 0;
            std::string error;
            // Without a frame layout the run ends, as the user asked for these frames by name. The
            // tuning pages below are treated more mildly: if the ini gives none, the present ones
            // stay.
            if (!SimFrameGenerator::layoutFromIni(wxString::FromUTF8(ini.c_str()), layout, length, error)) {
                std::fprintf(stderr, "quorsim: %s\n", error.c_str());
                return 1;
            }
            auto frames = std::make_shared<SimFrameGenerator>();
            // The layout is complete before the unit gets the generator.
            frames->setLayout(std::move(layout));
            unit.setFrameGenerator(frames);
            if (!lengthGiven) {
                unit.setFrameLength(length);
            }
            // The length is asked back from the unit, so the line shows the value after its limits
            // were applied.
            std::printf("quorsim: frames of %d bytes as %s lays them out\n", unit.frameLength(), ini.c_str());
            std::vector<SimTuningPages::Page> pages;
            std::string burn;
            if (SimTuningPages::layoutFromIni(wxString::FromUTF8(ini.c_str()), pages, burn, error)) {
                unit.tuningPages().setLayout(pages, burn);
                std::printf("quorsim: %zu tuning pages as %s lays them out\n", pages.size(), ini.c_str());
            } else {
                std::printf("quorsim: %s; the sample's tuning pages stay\n", error.c_str());
            }
        }
        // Comes after the page layout, since loading a configuration also fills the tuning pages,
        // and before start(), so that no program can read a half-seeded unit.
        if (!seedConfiguration(unit, configDir)) {
            return 1;
        }
        if (trace) {
            // Set before start(), so the listener is there for the first byte. Each entry is
            // flushed to show up at once even when the output goes to a pipe.
            unit.transcript().setListener([](const SimTranscript::Entry& e) {
                std::printf("%s\n", SimTranscript::format(e).c_str());
                std::fflush(stdout);
            });
        }
        unit.start();
        std::printf("quorsim: %s unit in state %d at %d baud\n", unit.profile().name.c_str(), unit.state(),
                    unit.unitBaud());
        std::printf("device: %s\n", unit.deviceName().c_str());
        if (!unit.linkPath().empty()) {
            std::printf("link:   %s\n", unit.linkPath().c_str());
        }
        // The stable link is preferred, because the pseudo-terminal's own name can differ from run
        // to run.
        const std::string& port = unit.linkPath().empty() ? unit.deviceName() : unit.linkPath();
        std::printf("Set port=%s in the program's orvex.cfg; Ctrl-C stops the unit.\n", port.c_str());
        // Declared after the unit, so on leaving the block the receiver is destroyed first.
        std::unique_ptr<SimGpsReceiver> gps;
        if (gpsWanted) {
            gps = std::make_unique<SimGpsReceiver>(gpsOptions);
            gps->start();
            const std::string& gpsPort = gps->linkPath().empty() ? gps->deviceName() : gps->linkPath();
            std::printf("gps:    %s at %d baud; set port=%s under [gps]\n", gps->deviceName().c_str(), gps->baud(),
                        gpsPort.c_str());
        }
        // Output to a pipe is buffered, and the wait below may last for hours. A script that
        // starts quorsim needs the device name now.
        std::fflush(stdout);
        int sig = 0;
        // SIGUSR1 cycles the power and the wait goes on, as often as it comes. SIGINT, SIGTERM and
        // SIGHUP end the loop, as does a failed wait.
        while (sigwait(&signals, &sig) == 0 && sig == SIGUSR1) {
            std::printf("quorsim: power cycle\n");
            std::fflush(stdout);
            // Called from this thread while the unit runs; powerOn() takes the unit's mutex itself
            // and wakes its loop.
            unit.powerOn();
        }
        unit.stop();
    } catch (const std::exception& e) {
        // Failures of the unit's constructor arrive here, such as a state the device does not have
        // or a wake-up pipe that cannot be made.
        std::fprintf(stderr, "quorsim: %s\n", e.what());
        return 1;
    }
    return 0;
}
