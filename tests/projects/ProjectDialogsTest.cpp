/*
 * Drives the project windows from code: events are sent to the controls of SessionDlg, and answers
 * for modal boxes are queued in gui::ModalAnswers before the action that opens them. Results are
 * read from the dialog, the boxes shown and the saved settings. The session dialog's resource is
 * looked for in the directory given to WorkingDirectory::initCwd, so a test sets that before
 * opening the dialog. The wizard, the file chooser test and the window services behind WindowHooks
 * are covered too.
 */
#include "WindowFixture.h"
#include "projects/NewProjectWizard.h"
#include "projects/SessionDlg.h"
#include "projects/WinceTest.h"
#include "support/LogCapture.h"

#include <wx/dirdlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>

using ProjectDialogsTest = WindowTest;

namespace {

wxArrayString listed(const SessionDlg& dialog)
{
    wxArrayString names;
    for (int i = 0; i < dialog.getList()->GetItemCount(); ++i) {
        names.Add(dialog.getList()->GetItemText(i));
    }
    return names;
}

wxArrayString names(std::initializer_list<const char*> list)
{
    wxArrayString a;
    for (const char* s : list) {
        a.Add(s);
    }
    return a;
}

// Sends the selection event straight to the list's handlers, so the dialog reacts as to a click
// although the control's own selection is not changed.
void select(SessionDlg& dialog, int item)
{
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, dialog.getList()->GetId());
    event.m_itemIndex = item;
    event.SetEventObject(dialog.getList());
    dialog.getList()->GetEventHandler()->ProcessEvent(event);
}

// XRCID turns the name used in the resource into the window id, so the names passed here have to
// match the XRC file.
void press(SessionDlg& dialog, const char* name)
{
    gui::click(dialog.FindWindow(XRCID(name)));
}

} // namespace

TEST_F(ProjectDialogsTest, SessionDialogListsPicksAndDeletesAfterAsking)
{
    settings("currSession=golf\n[sessions/golf/params]\nA=1\n[sessions/polo]\n[sessions/vw/torqueConfig]\nmass=1\n[gps]\nport=x\n");
    ProjectStore::loadCurrentSession();
    std::vector<wxString> status;
    WindowHooks::setStatusTextHook([&](const wxString& text, int) { status.push_back(text); });
    // The installed resource, from the program folder as the main window's
    // command finds it.
    WorkingDirectory::initCwd(ORVEX_TEST_PROGRAM_DIR);
    SessionDlg dialog(nullptr, wxID_ANY);
    ASSERT_TRUE(dialog.isLoaded()) << dialog.loadError();
    EXPECT_EQ(listed(dialog), names({"golf", "polo", "vw"}));
    EXPECT_TRUE(dialog.getList()->HasFlag(wxLC_LIST));
    EXPECT_TRUE(dialog.getList()->HasFlag(wxLC_SINGLE_SEL));

    dialog.getNameField()->SetValue("typed");
    select(dialog, 1);
    EXPECT_EQ(dialog.getNameField()->GetValue(), "polo");

    // Load shows the current project, not the picked one; Save only reloads.
    press(dialog, "ID_BUTTON_LOAD");
    EXPECT_EQ(status, std::vector<wxString>{"Project: golf"});
    press(dialog, "ID_BUTTON_SAVE");
    EXPECT_EQ(listed(dialog), names({"golf", "polo", "vw"}));

    // Names not in the list never reach the store.
    const std::string before = fileBytes();
    // Names are matched exactly against the list: gps is a real group but no project, golf/params
    // lies inside one, and Polo differs from polo by case.
    for (const char* typed : {"../gps", "gps", "golf/params", "Polo", ".."}) {
        dialog.getNameField()->SetValue(typed);
        // The answer must be queued first, because the box opens and closes within the click.
        gui::ModalAnswers::get().expectId(wxID_OK);
        press(dialog, "ID_BUTTON_DELETE");
        EXPECT_EQ(gui::ModalAnswers::get().shown().back().message,
                  wxString::Format("There is no project \"%s\" in the list.", typed));
    }
    EXPECT_EQ(fileBytes(), before);

    // The current project is not deleted: a box says why.
    dialog.getNameField()->SetValue("golf");
    gui::ModalAnswers::get().expectId(wxID_OK);
    press(dialog, "ID_BUTTON_DELETE");
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message,
              "\"golf\" is the current project and is not deleted.\n"
              "Load another project first; then this one can be deleted.");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(listed(dialog), names({"golf", "polo", "vw"}));

    // Another: No keeps it; Yes deletes it and reloads the list once.
    dialog.getNameField()->SetValue("vw");
    // The same name is tried twice: No must leave the file's bytes alone, and Yes then removes the
    // whole group.
    gui::ModalAnswers::get().expectId(wxID_NO);
    press(dialog, "ID_BUTTON_DELETE");
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message, "Delete project \"vw\" and all its settings?");
    EXPECT_EQ(fileBytes(), before);
    gui::ModalAnswers::get().expectId(wxID_YES);
    press(dialog, "ID_BUTTON_DELETE");
    EXPECT_EQ(listed(dialog), names({"golf", "polo"}));
    EXPECT_EQ(dialog.getNameField()->GetValue(), "vw");
    EXPECT_TRUE(savedGroup("/sessions/vw/torqueConfig").empty());
    EXPECT_EQ(savedGroup("/gps").at("port"), "x");
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
    // The one status text is from the Load button; deleting another project shows none.
    EXPECT_EQ(status.size(), 1u);

    restart();
    wxArrayString stored;
    ProjectStore::getGroupArray("/sessions", stored);
    EXPECT_EQ(stored, names({"golf", "polo"}));
}

TEST_F(ProjectDialogsTest, SessionDialogOpensModallyFromTheStartDirectory)
{
    settings("[sessions/golf]\n");
    WorkingDirectory::initCwd(ORVEX_TEST_PROGRAM_DIR);
    // Moves the process away from the start directory, so open() has to go back there itself to
    // find the resource. The last check shows that the process stays there afterwards.
    wxSetWorkingDirectory(dir.path());
    wxArrayString seen;
    // The list is read inside the answer, while the dialog is on show; after open() returns there
    // is no pointer to it here.
    gui::ModalAnswers::get().expect([&](wxDialog* d) {
        seen = listed(*dynamic_cast<SessionDlg*>(d));
        return wxID_CANCEL;
    });
    EXPECT_EQ(SessionDlg::open(nullptr), wxID_CANCEL);
    EXPECT_EQ(seen, names({"golf"}));
    EXPECT_EQ(wxGetCwd(), ORVEX_TEST_PROGRAM_DIR);
}

TEST_F(ProjectDialogsTest, BrokenResourceGivesAMessageAndNoDialog)
{
    const std::string dialogHead = "<?xml version=\"1.0\"?>\n<resource xmlns=\"http://www.wxwidgets.org/wxxrc\">\n";
    struct Case
    {
        const char* xrc; // null: no file
        const char* message;
    };
    const std::string otherDialog = dialogHead + "<object class=\"wxDialog\" name=\"Other\"/></resource>\n";
    // This SessionDlg has the name field but no ID_STATICTEXT1, so the failure has to come from
    // the check of the controls, not from loading the dialog.
    const std::string noList = dialogHead +
                               "<object class=\"wxDialog\" name=\"SessionDlg\"><object class=\"wxBoxSizer\">"
                               "<object class=\"sizeritem\"><object class=\"wxTextCtrl\" name=\"ID_CUR_SES_CTRL\"/>"
                               "</object></object></object></resource>\n";
    const Case cases[] = {
        {nullptr, "The project dialog cannot open: sessiondlg.xrc is missing in %s."},
        {otherDialog.c_str(), "The project dialog cannot open: sessiondlg.xrc holds no dialog \"SessionDlg\"."},
        {noList.c_str(), "The project dialog cannot open: sessiondlg.xrc has no ID_STATICTEXT1 of the expected kind."},
    };
    for (const Case& c : cases) {
        TempDir program;
        if (c.xrc) {
            program.write("sessiondlg.xrc", c.xrc);
        }
        WorkingDirectory::initCwd(program.path());
        // Clears the boxes of the round before, so that exactly one is counted below.
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(wxID_OK);
        EXPECT_EQ(SessionDlg::open(nullptr), wxID_CANCEL);
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
        EXPECT_EQ(gui::ModalAnswers::get().shown()[0].message, wxString::Format(c.message, program.path()));
        // Leaves the temporary program folder before its TempDir goes out of scope at the end of
        // the round.
        wxSetWorkingDirectory(dir.path());
    }
}

TEST_F(ProjectDialogsTest, WizardChangesNothing)
{
    settings("currSession=golf\n[sessions/golf/params]\nA=1\n");
    const std::string before = fileBytes();
    for (int answer : {wxID_OK, wxID_CANCEL}) {
        gui::ModalAnswers::get().expectId(answer);
        NewProjectWizard::run(nullptr);
    }
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
    EXPECT_EQ(gui::ModalAnswers::get().shown()[0].title, "Quor New Project Wizard");
    EXPECT_EQ(fileBytes(), before);
    // golf is stored, but the test does not load it, so the current session is still the default;
    // running the wizard must not change that.
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
}

TEST_F(ProjectDialogsTest, FileBrowserTestLogsTheChosenPathAsText)
{
    // Takes the place of the file chooser and returns a preset button and path without opening a
    // window.
    struct StandIn : FileChooser
    {
        int answer;
        wxString path;
        int ShowModal() override { return answer; }
        wxString getSelectedPath() const override { return path; }
    };
    struct Made
    {
        int columns;
        wxString title;
        wxSize size;
    };
    std::vector<Made> made;
    for (int answer : {wxID_OK, wxID_CANCEL}) {
        LogCapture log;
        // run() gets its chooser from this factory, which records the arguments and hands the
        // object over in a unique_ptr.
        WinceTest::run(nullptr, [&](wxWindow*, int columns, wxWindowID, const wxString& title, const wxPoint&,
                                    const wxSize& size, long) {
            made.push_back({columns, title, size});
            auto chooser = std::make_unique<StandIn>();
            chooser->answer = answer;
            // The percent signs would be taken as format codes if the path were used as a format
            // string, so the log must hold it unchanged. OK logs it once and Cancel logs no path.
            chooser->path = "/cars/a%b %s.hex";
            return chooser;
        });
        EXPECT_EQ(log.count("file=/cars/a%b %s.hex"), answer == wxID_OK ? 1 : 0);
        EXPECT_EQ(log.count("file="), answer == wxID_OK ? 1 : 0);
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].columns, 7);
    EXPECT_EQ(made[0].title, "Open file");
    EXPECT_EQ(made[0].size, wxSize(240, 320));
}

TEST_F(ProjectDialogsTest, WindowServicesShowTheProjectLogAndDialogs)
{
    auto* frame = keep(new wxFrame(nullptr, wxID_ANY, "main"));
    wxStatusBar* bar = frame->CreateStatusBar(3);
    auto* log = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    WindowHooks::setStatusBar(bar);
    WindowHooks::setLogWindow(log);
    ProjectStore::setCurrentSession("golf");
    EXPECT_TRUE(ProjectStore::saveCurrentSession());
    EXPECT_EQ(bar->GetStatusText(2), "Project: golf");
    // The bar was made with three fields, numbered 0 to 2, so field 3 is one past the end.
    WindowHooks::setStatusText("out of range", 3);

    WindowHooks::Message(names({"one", "two"}));
    EXPECT_EQ(log->GetValue(), "\none\ntwo");
    WindowHooks::clearLog();
    EXPECT_EQ(log->GetValue(), "");

    // A window that went is dropped, not called.
    closeWindows();
    ProjectStore::showCurrentSession();
    WindowHooks::Message(names({"three"}));

    // Real dialogs: a message box answers with its button; the native
    // folder chooser can only be cancelled here (it takes its folder from
    // the user's click), which is no choice.
    gui::ModalAnswers::get().expectId(wxID_YES);
    EXPECT_EQ(WindowHooks::messageBox("Really?", "Question", wxYES_NO | wxICON_QUESTION), wxID_YES);
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message, "Really?");
    wxString message;
    // message is filled just when the dialog is a wxDirDialog, so the check below also shows that
    // the native chooser was opened.
    gui::ModalAnswers::get().expect([&](wxDialog* d) {
        if (auto* chooser = dynamic_cast<wxDirDialog*>(d)) {
            message = chooser->GetMessage();
        }
        return wxID_CANCEL;
    });
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "Directory select:", dir.path(), dir.path(), false), "");
    EXPECT_EQ(message, "Directory select:");
    WindowHooks::setStatusBar(nullptr);
    WindowHooks::setLogWindow(nullptr);
}
