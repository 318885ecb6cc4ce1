/*
 * Checks that after initCwd() the start folder is remembered: GetCwd() still returns it when the
 * process has moved elsewhere, and SetCwd() moves the process back.
 */
#include "projects/WorkingDirectory.h"
#include "StoreFixture.h"
#include "support/LogCapture.h"

using WorkingDirectoryTest = StoreTest;

TEST_F(WorkingDirectoryTest, StartDirectory)
{
    WorkingDirectory::initCwd(dir.path());
    EXPECT_EQ(wxGetCwd(), dir.path());
    wxSetWorkingDirectory(dir.file("config"));
    EXPECT_EQ(WorkingDirectory::GetCwd(), dir.path());
    LogCapture log;
    WorkingDirectory::SetCwd();
    EXPECT_EQ(wxGetCwd(), dir.path());
    EXPECT_TRUE(log.contains("WorkingDirectory::SetCwd() CURR PATH: " + dir.path()));
}
