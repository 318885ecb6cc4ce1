#pragma once

#include "SampleFolder.h"
#include "SimUnit.h"
#include "app/MainFrame.h"
#include "base/ConfigHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "link/EcuIds.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

// The main window as the application object opens it, over a program folder
// on disk holding the sample description, layouts and pictures. No device
// is behind either port unless a test plugs a unit in. Whatever the test
// left open is closed afterwards and the process state put back.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = wxGetCwd();
        dir.makeProgramFolder();
        copySampleFolder(dir.path().ToStdString());
        ProjectStore::setSessionDir("default", "");
        settings("port=" + dir.file("no-unit").ToStdString() + "\n[gps]\nport=" + dir.file("no-gps").ToStdString() +
                 "\n");
    }

    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
        }
        gui::pumpEvents();
        for (wxWindow* w : wxTopLevelWindows) {
            w->Destroy();
        }
        gui::pumpEvents();
        ProjectStore::setSessionDir("default", "");
        WindowHooks::setStatusTextHook(nullptr);
        WindowHooks::setLogWindowHooks({});
        ConfigHelper::closeAll();
        wxSetWorkingDirectory(m_cwd);
        unit.reset();
    }

    void settings(const std::string& text) { dir.write("config/orvex.cfg", text); }

    MainFrame* open(int x = 50, int y = 50, int width = 640, int height = 480)
    {
        construct(x, y, width, height);
        frame->Show();
        gui::pumpEvents();
        return frame;
    }

    // Built but not yet shown, no event handled.
    void construct(int x = 50, int y = 50, int width = 640, int height = 480)
    {
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        ConfigHelper::openConfig(ConfigHelper::GUI);
        frame = new MainFrame("orVEX", x, y, width, height);
        wxWeakRef<wxFrame> ref(frame);
        m_frameRef = ref;
    }

    // The unit plugged into the ECU port, running.
    void plugUnit(SimUnit& unit)
    {
        unit.start();
        settings("port=" + unit.deviceName() + "\n[gps]\nport=" + dir.file("no-gps").ToStdString() + "\n");
    }

    // The window opened with a simulated N3 in its runtime state on the
    // ECU port; waitLive() tells when its frames stream.
    void openWithUnit()
    {
        SimUnit::Options options;
        options.device = DEVICE_N3;
        options.state = STATE_RUNTIME;
        unit = std::make_unique<SimUnit>(options);
        plugUnit(*unit);
        open();
        controller = frame->getController();
    }

    bool waitLive()
    {
        return gui::pumpUntil(
            [&] { return controller->getInputType() == INPUT_TYPE_ECU && controller->getEcuInput()->getCommitted() > 2; },
            20000);
    }

    // A command as the menus send it.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        gui::pumpEvents();
    }

    TempDir dir;
    std::unique_ptr<SimUnit> unit;
    MainFrame* frame = nullptr;
    QuorDeskController* controller = nullptr;
    wxWeakRef<wxFrame> m_frameRef;
    wxString m_cwd;
};
