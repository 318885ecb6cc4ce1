#pragma once

// The transfer operations' test bench: the controller running against the
// simulated N3 on a pseudo-terminal, a shown frame as the parent of every
// box, the Debug page a real text control, and the file-set dialog and
// message boxes answered as a tuner would.
#include "FileSetView.h"
#include "SimBootLoader.h"
#include "SimConfigStore.h"
#include "base/DirHelper.h"
#include "core/ControllerRig.h"
#include "firmware/FirmwareMgrDialog.h"
#include "link/BootModeBase.h"
#include "link/HexImageGenerator.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"
#include "support/GuiTest.h"
#include "widgets/DebugTabObserver.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

const std::string SAMPLE = ORVEX_TEST_SOURCE_DIR "/data/config";
const wxString IDENTICAL = "Firmware is identical!";
const wxString DIFFERENT = "Firmware is different!\nMore details can be found on the Debug tab.";
const wxString PROBLEM =
    "It seems that there is some problems with Quor communication.\nCheck power, cables and serial port settings.";
const wxString NO_UNIT = "No unit detected.\nCheck power, cables and serial port settings.";
const wxString VERIFY_CAPTION = "Firmware config verify";
const wxString COMMUNICATION = "Communication Error";
const wxString FILE_ERROR = "File Error";
const wxString NOTHING_SENT = "\nNothing was sent to the unit.";

// The Debug page, noting which progress dialogs were up while it was told
// of progress, and handing each step to onProgress when a test sets one.
struct DebugPage : DebugTabObserver
{
    explicit DebugPage(wxTextCtrl* text) : DebugTabObserver(text) {}
    void notify(int, int position) override
    {
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<wxGenericProgressDialog*>(w); p && p->IsShown()) {
                progressTitles.insert(p->GetTitle().ToStdString());
                cancellable = cancellable || p->FindWindow(wxID_CANCEL) != nullptr;
            }
        }
        if (onProgress) {
            onProgress(position);
        }
    }
    std::set<std::string> progressTitles;
    bool cancellable = false;
    std::function<void(int position)> onProgress;
};

// A box as it was shown: caption, text and icon.
struct Box
{
    wxString caption;
    wxString message;
    bool error;
    bool hasParent;
};

class TransferFixture : public ::testing::Test
{
protected:
    void start(const std::string& settings = "SerialBufferSize=8\n")
    {
        ControllerRig::Setup setup;
        setup.settings = settings;
        rig = std::make_unique<ControllerRig>(setup);
        std::string error;
        ASSERT_TRUE(rig->ecu.unit.configMenu().load(SAMPLE, error)) << error;
        rig->start();
        ASSERT_TRUE(rig->waitLive());
        WorkingDirectory::initCwd(wxGetCwd());
        ProjectStore::setSessionDir("golf", project.path());
        WindowHooks::useWindowDialogs();
        frame = new wxFrame(nullptr, wxID_ANY, "orVEX", wxDefaultPosition, wxSize(400, 300));
        frame->Show(); // a hidden parent gives its boxes none
        // The size of the panel's Debug page: too small a text area makes
        // the toolkit complain of its scroll bars.
        debugText = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxSize(100, 150), wxTE_MULTILINE);
        debug = std::make_unique<DebugPage>(debugText);
    }

    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
        }
        WindowHooks::setMessageBoxHook(nullptr);
        WindowHooks::setDirChooserHook(nullptr);
        ProjectStore::setSessionDir("default", "");
        rig.reset();
        gui::pumpEvents(2);
    }

    std::unique_ptr<FirmwareMgrDialog> operation()
    {
        return std::make_unique<FirmwareMgrDialog>(frame, rig->controller.get(), debug.get());
    }

    // Answers the file-set dialog: notes what it shows, lets edit change
    // it, and presses OK only as a tuner could (OK enabled).
    void answerFileSet(std::function<void(Unidlg2Test&)> edit = {}, int id = wxID_OK)
    {
        gui::ModalAnswers::get().expect([this, edit, id](wxDialog* d) -> int {
            auto* dialog = dynamic_cast<Unidlg2Test*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) {
                return wxID_CANCEL;
            }
            fileSetTitles.push_back(dialog->GetTitle());
            fileSetBoxes = fileset::boxTitles(*dialog);
            wasOnlineInDialog = rig->controller->isECUOnline();
            if (edit) {
                edit(*dialog);
            }
            if (id == wxID_OK) {
                EXPECT_TRUE(fileset::okEnabled(*dialog)) << dialog->GetTitle();
            }
            return id;
        });
    }
    void answerBox(int id = wxID_OK)
    {
        gui::ModalAnswers::get().expect([this, id](wxDialog* d) {
            auto* box = dynamic_cast<wxMessageDialog*>(d);
            EXPECT_NE(box, nullptr);
            if (box) {
                boxes.push_back({box->GetTitle(), box->GetMessage(),
                                 (box->GetMessageDialogStyle() & wxICON_ERROR) != 0, box->GetParent() != nullptr});
            }
            return id;
        });
    }

    static void type(Unidlg2Test& dialog, const wxString& name, const wxString& text)
    {
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(name + "_ctrl"))->SetValue(text);
    }
    static void tick(Unidlg2Test& dialog, const wxString& name)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(name + "_chkbox"));
        box->SetValue(true);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(1);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }

    wxString debugPage() const { return debugText->GetValue(); }
    int lastCommEvent() const
    {
        pumpUntil([] { return false; }, 50);
        const std::vector<int> comm = rig->events->of(wxEVT_ECU_COMM_EVENT);
        return comm.empty() ? -1 : comm.back();
    }
    std::vector<SimTranscript::Entry> commands() const
    {
        return rig->ecu.unit.transcript().entries(SimTranscript::COMMAND);
    }
    int count(const std::function<bool(const std::string&)>& match) const
    {
        int n = 0;
        for (const auto& e : commands()) {
            n += match(e.bytes) ? 1 : 0;
        }
        return n;
    }
    // Page selects: "A" and two address bytes.
    int pageSelects() const
    {
        return count([](const std::string& c) { return c.size() == 3 && c[0] == 'A'; });
    }

    // A generated image of whole N3 pages.
    void writeImage(const wxString& name, const std::vector<int>& pages)
    {
        project.write(name, hexgen::image(hexgen::pageSegments(pages, 256)));
    }
    void writeSampleProject()
    {
        for (const char* name : {"global.h", "config.txt", "tables.txt"}) {
            const std::string bytes = readFileBytes(wxString::FromUTF8((SAMPLE + "/" + name).c_str()));
            project.write(wxString("config/") + name, bytes);
        }
    }

    TempDir project;
    std::unique_ptr<ControllerRig> rig;
    wxFrame* frame = nullptr;
    wxTextCtrl* debugText = nullptr;
    std::unique_ptr<DebugPage> debug;
    std::vector<wxString> fileSetTitles;
    fileset::Names fileSetBoxes;
    bool wasOnlineInDialog = false;
    std::vector<Box> boxes;
};

