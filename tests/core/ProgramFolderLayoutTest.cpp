// The build lays data/ out in the program folder with the command its
// target runs; an offline tuning edit made there survives the next build.
#include "STDataFixture.h"

#include "base/DirHelper.h"
#include "core/STDataIOFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

namespace {

const wxString DATA = wxString(ORVEX_TEST_SOURCE_DIR) + "/data";

// One build's layout of source into the folder's "bin", as the build's
// orvex_data target runs it, with its record of what it laid out beside.
bool layOut(const wxString& source, const TempDir& dir)
{
    const std::string command = std::string("\"") + ORVEX_CMAKE_COMMAND + "\" -DSOURCE=\"" + source.ToStdString()
                                + "\" -DTARGET=\"" + dir.file("bin").ToStdString() + "\" -DRECORD=\""
                                + dir.file("laid-out").ToStdString() + "\" -P \"" + ORVEX_TEST_SOURCE_DIR
                                + "/cmake/OrvexLayOutData.cmake\" >/dev/null";
    return std::system(command.c_str()) == 0;
}

struct Layout : ::testing::Test
{
    std::string config(const char* name) { return readFileBytes(dir.file(wxString("bin/config/") + name)); }

    TempDir dir;
};

} // namespace

TEST_F(Layout, AnOfflineEditSurvivesARebuild)
{
    ASSERT_TRUE(layOut(DATA, dir));
    const std::string sample = readFileBytes(DATA + "/config/config.txt");
    ASSERT_EQ(config("config.txt"), sample);
    EXPECT_TRUE(wxFileExists(dir.file("bin/logs/.keep")));

    // reqFuel 9.0 -> 12.0 through the tuning files, as with no unit.
    DirHelper::init(dir.file("bin"));
    TuningRig rig(sampleDescription());
    STDataIOFile io(rig.config.get(), tuningFiles());
    startFiles(rig, io);
    pumpEvents();
    RecordingSTViewer fuel("reqFuel", rig.config.get());
    rig.manager.registerViewer(&fuel);
    ASSERT_TRUE(fuel.edit({{0, 12.0}}));
    pumpEvents();
    const std::string edited = config("config.txt");
    ASSERT_NE(edited.find("reqFuel=78"), std::string::npos);
    wxRemoveFile(dir.file("bin/config/gauges.xml"));

    ASSERT_TRUE(layOut(DATA, dir));
    EXPECT_EQ(config("config.txt"), edited) << "the rebuild kept the tuner's edit";
    EXPECT_EQ(config("gauges.xml"), readFileBytes(DATA + "/config/gauges.xml")) << "a missing file is made again";

    // A newer sample reaches the files nobody changed, and only those.
    TempDir newer;
    wxFileName::Mkdir(newer.file("config"), 0777, wxPATH_MKDIR_FULL);
    newer.write("config/config.txt", sample + "# newer\n");
    newer.write("config/tables.txt", readFileBytes(DATA + "/config/tables.txt") + "# newer\n");
    ASSERT_TRUE(layOut(newer.path(), dir));
    EXPECT_EQ(config("config.txt"), edited);
    EXPECT_EQ(config("tables.txt"), readFileBytes(newer.file("config/tables.txt")));
}
