// The main of every window-free test program: an initialised wx base
// library with a console application object (pending events work), and
// the library's own log lines on standard error.
#include "base/LineTime.h"
#include "base/Logger.h"

#include <wx/init.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The slower sanitizer builds run the program and the simulated unit
    // on a slowed line (ORVEX_LINE_TIME_SCALE, set by the build for ctest).
    LineTime::setScaleFromEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        fprintf(stderr, "cannot initialise wxWidgets\n");
        return 1;
    }
    Logger::initLog();
    return RUN_ALL_TESTS();
}
