#pragma once

#include "StoreFixture.h"
#include "projects/ConfigFile.h"
#include "support/GuiTest.h"

#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/weakref.h>

#include <vector>

// The project store over a temporary program folder, with real message
// boxes answered through gui::ModalAnswers and every window a test opens
// destroyed before the settings go.
class WindowTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        WindowHooks::useWindowDialogs();
    }

    void TearDown() override
    {
        closeWindows();
        StoreTest::TearDown();
    }

    // The store's reset on a restart drops the dialogs: put them back.
    void settings(const std::string& text)
    {
        StoreTest::settings(text);
        WindowHooks::useWindowDialogs();
    }
    void restart()
    {
        StoreTest::restart();
        WindowHooks::useWindowDialogs();
    }

    template <typename T>
    T* keep(T* window)
    {
        m_windows.emplace_back(window);
        return window;
    }

    void closeWindows()
    {
        for (wxWeakRef<wxWindow>& w : m_windows) {
            if (w) {
                w->Destroy();
            }
        }
        m_windows.clear();
        gui::pumpEvents(2);
    }

    static ConfigFile* mainStore() { return new ConfigFile(ConfigHelper::getConfigFile(ConfigHelper::MAIN)); }

    // Picks a name from a combo box's list as the user does.
    static void pick(wxComboBox* combo, const wxString& name)
    {
        const int index = combo->FindString(name, true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetInt(index);
        event.SetString(name);
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    // Moves the config folder away, so that no settings file can be
    // written there, whoever runs the test.
    void blockConfigFolder()
    {
        const wxString config = dir.file("config");
        ASSERT_TRUE(wxRenameFile(config, dir.file("config.away")));
        dir.write("config", "not a folder");
    }

    // Entries of one group in the settings as the program last saved them.
    SettingsEntryMap savedGroup(const wxString& path)
    {
        TempDir copy;
        copy.write("orvex.cfg", fileBytes());
        ConfigFile saved(copy.file("orvex.cfg"));
        saved.SetPath(path);
        SettingsEntryMap entries;
        wxString key;
        long index = 0;
        for (bool more = saved.GetFirstEntry(key, index); more; more = saved.GetNextEntry(key, index)) {
            saved.Read(key, &entries[key]);
        }
        return entries;
    }

private:
    std::vector<wxWeakRef<wxWindow>> m_windows;
};
