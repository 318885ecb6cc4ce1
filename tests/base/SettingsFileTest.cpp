#include "base/SettingsFile.h"
#include "base/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The toolkit reads a settings text only as far as a NUL, and drops the
// line of a character beyond Unicode from what it saves (asserting). A
// file holding one is read as far as the toolkit reads it and never saved
// over, so nothing after it is lost.
TEST(SettingsFileTest, WhatTheToolkitWouldLoseIsNeverSavedOver)
{
    const std::string cases[] = {std::string("x=1\nk=\0y\nz=3\n", 13),
                                 "x=1\nk=\xF4\x90\x80\x80\nz=3\n"};
    TempDir dir;
    for (const std::string& text : cases) {
        const wxString path = dir.write("s.cfg", text);
        LogCapture log;
        const std::unique_ptr<SettingsFile> file = SettingsFile::read(path);
        EXPECT_TRUE(log.contains("which the settings cannot keep"));
        EXPECT_FALSE(file->isReadable());
        EXPECT_EQ(file->config().Read("/x", wxString()), "1");
        file->config().Write("/x", "2");
        EXPECT_FALSE(file->save());
        EXPECT_EQ(readFileBytes(path), text);
    }
}
