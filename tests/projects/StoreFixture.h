#pragma once

#include "base/ConfigHelper.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/filefn.h>

#include <functional>
#include <sys/stat.h>

// A program folder with its settings files open and the project store
// as a fresh process finds it.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = wxGetCwd();
        dir.makeProgramFolder();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        resetStore();
    }

    void TearDown() override
    {
        resetStore();
        ConfigHelper::closeAll();
        wxSetWorkingDirectory(m_cwd);
    }

    static void resetStore()
    {
        ProjectStore::setSessionDir("default", "");
        WindowHooks::setStatusTextHook(nullptr);
        WindowHooks::setLogWindowHooks({});
        WindowHooks::setMessageBoxHook(nullptr);
        WindowHooks::setDirChooserHook(nullptr);
        WorkingDirectory::initCwd(wxGetCwd());
    }

    // Writes orvex.cfg and reads it as the next start of the program would.
    void settings(const std::string& text)
    {
        dir.write("config/orvex.cfg", text);
        restart();
    }

    void restart()
    {
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        resetStore();
    }

    std::string fileBytes() const { return readFileBytes(dir.file("config/orvex.cfg")); }

    static wxConfigBase* config() { return ConfigHelper::getConfig(ConfigHelper::MAIN); }

    TempDir dir;

private:
    wxString m_cwd;
};
