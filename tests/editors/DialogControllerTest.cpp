// The ini dialogs through the running controller against the simulated
// unit, its pages holding the sample tuning files' bytes: field edits reach
// the unit's RAM, Burn its stored pages.
#include "DialogActions.h"
#include "TuningUnitRig.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelBase.h"
#include "description/MTConfigHelper.h"
#include "description/UserDialogList.h"
#include "editors/CurveEditor.h"
#include "editors/STArrayViewerTextCtrl.h"
#include "editors/STViewerComboBox.h"
#include "editors/UserDialogManager.h"
#include "editors/UserDialogTemplate.h"
#include "support/GuiTest.h"

#include "SimFaults.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DialogUnitRig : TuningUnitRig
{
    SimTuningPages& pages() { return ecu.unit.tuningPages(); }
    STDataMgrFacade* st() { return controller->getSTDataMgr(); }

    // Live, with the pages read, and a main window with its dialog manager.
    void open()
    {
        start();
        ASSERT_TRUE(waitLive());
        ASSERT_TRUE(gui::pumpUntil([&] { return st()->getCurrentIO() == 0 && pages().pageReads() >= 5; }));
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(400, 300));
        frame->Show();
        manager = new UserDialogManager(frame, wxDefaultPosition, MTConfigHelper::getMTConfigData(), st(), mgr());
    }
    void close()
    {
        delete manager;
        frame->Destroy();
    }

    // A window of an ini dialog of the description, shown.
    UserDialogTemplate* dialog(const char* name)
    {
        const UserDialog* found = MTConfigHelper::getMTConfigData()->getUserDialogs()->getDialog(name);
        if (found == nullptr) {
            return nullptr;
        }
        UserDialogTemplate* d = manager->createDialog(*found);
        d->setSTDataMgr(st());
        d->refreshViewers();
        d->Show();
        gui::pumpEvents();
        return d;
    }

    wxFrame* frame = nullptr;
    UserDialogManager* manager = nullptr;
};

} // namespace

using namespace dialogactions;

TEST(DialogController, EngineConstantsAndDeadTimeReachTheUnit)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogManager* manager = rig.manager;
    const UserDialog* engine = MTConfigHelper::getMTConfigData()->getUserDialogs()->getDialog("engineDialog");
    ASSERT_NE(engine, nullptr);
    UserDialogTemplate* d = manager->createDialog(*engine);
    d->setSTDataMgr(rig.st());
    d->refreshViewers();
    d->Show();
    gui::pumpEvents();

    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    auto* inj = viewerNamed<STViewerComboBox>(d, "injType");
    ASSERT_TRUE(fuel && inj);
    EXPECT_EQ(fuel->GetValue(), "9.0");
    EXPECT_EQ(inj->GetStringSelection(), "Port");
    fuel->ChangeValue("9.5");
    loseFocus(fuel);
    pick(inj, 1);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[2] == 0x5F && rig.pages().ram(5)[1] == 0x12; }));
    EXPECT_EQ(rig.pages().stored(5)[2], 0x5A) << "not burnt yet";
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::click(gui::findByLabel(d, "&Burn"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().stored(5)[2] == 0x5F && rig.pages().stored(5)[1] == 0x12; }));
    // The window says the unit was told.
    ASSERT_TRUE(gui::pumpUntil([] { return gui::ModalAnswers::get().pending() == 0; }));
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message,
              "The unit was told to burn: it keeps the values written when it is switched off.");

    UserDialogTemplate* curve = manager->createCurveDialog("deadTimeCurve", nullptr);
    ASSERT_NE(curve, nullptr);
    STArrayViewerTextCtrl* first = curve->getCurveEditor()->getYFields()[0];
    first->ChangeValue("1.20");
    loseFocus(first);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(4)[54] == 0x3C; }));

    d->Close(true);
    curve->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// With the link off, a field's edit shows the value the unit will keep, in
// red until the unit has it.
TEST(DialogController, AFieldEditShowsRedUntilTheUnitHasIt)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogManager* manager = rig.manager;
    UserDialogTemplate* d = manager->createDialog(*MTConfigHelper::getMTConfigData()->getUserDialogs()->getDialog("engineDialog"));
    d->setSTDataMgr(rig.st());
    d->refreshViewers();
    d->Show();
    gui::pumpEvents();
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    ASSERT_NE(fuel, nullptr);
    const wxColour normal = fuel->GetForegroundColour();

    rig.controller->setECUOnline(false, true);
    fuel->ChangeValue("9.54");
    loseFocus(fuel);
    EXPECT_EQ(fuel->GetValue(), "9.5") << "the nearest tenth, as the unit will keep it";
    EXPECT_EQ(fuel->GetForegroundColour(), *wxRED);
    EXPECT_TRUE(d->hasUnsentEdits());
    const int writes = rig.pages().valueWrites();
    rig.controller->setECUOnline(true, false);
    // Held over the read that follows the link's return, still red: whatever
    // answers is read before anything is written to it.
    ASSERT_TRUE(gui::pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    EXPECT_EQ(fuel->GetValue(), "9.5");
    EXPECT_EQ(fuel->GetForegroundColour(), *wxRED);
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    gui::click(gui::findByLabel(d, "&Write"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[2] == 0x5F && fuel->GetForegroundColour() != *wxRED; }, 30000));
    EXPECT_EQ(fuel->GetForegroundColour(), normal);
    EXPECT_FALSE(d->hasUnsentEdits());

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// Two "Engine constants" windows on the unit: what A sends, B shows, and
// the focus passing through B's field sends the unit nothing.
TEST(DialogController, TwoWindowsSendTheUnitOnlyWhatTheTunerChanged)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogTemplate* a = rig.dialog("engineDialog");
    UserDialogTemplate* b = rig.dialog("engineDialog");
    ASSERT_TRUE(a && b);
    auto* fuelA = viewerNamed<STViewerTextCtrl>(a, "reqFuel");
    auto* fuelB = viewerNamed<STViewerTextCtrl>(b, "reqFuel");
    ASSERT_TRUE(fuelA && fuelB);
    fuelA->ChangeValue("10.0");
    EXPECT_TRUE(fuelA->commitText());
    focusIn(fuelB);
    loseFocus(fuelB);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[2] == 0x64; }));
    EXPECT_EQ(fuelB->GetValue(), "10.0");
    const int writes = rig.pages().valueWrites();
    focusIn(fuelB);
    loseFocus(fuelB);
    // Sent after B's focus pass, so it arrives after anything B sent.
    auto* openA = viewerNamed<STViewerTextCtrl>(a, "injOpen");
    openA->ChangeValue("1.1");
    loseFocus(openA);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[3] == 0x0B; }));
    EXPECT_EQ(rig.pages().valueWrites(), writes + 1);
    EXPECT_EQ(rig.pages().ram(5)[2], 0x64);

    a->Close(true);
    b->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// A signed byte constant: -5 reaches the unit as FB and reads back as -5;
// -129 is refused and sends nothing.
TEST(DialogController, ASignedByteReachesTheUnitAndReadsBack)
{
    DialogUnitRig rig;
    std::string ini = readFileBytes(SAMPLE_CONFIG + "dedor3.ini");
    const size_t at = ini.find("   accelDecay   = scalar, U08,");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find('\n', at) - at, "   accelDecay = scalar, S08, 32, \"%\", 1, 0, -100, 100, 0");
    rig.dir.write("config/dedor3.ini", ini);
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogTemplate* d = rig.dialog("enrichDialog");
    ASSERT_NE(d, nullptr);
    auto* decay = viewerNamed<STViewerTextCtrl>(d, "accelDecay");
    ASSERT_NE(decay, nullptr);
    decay->ChangeValue("-5");
    loseFocus(decay);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[32] == 0xFB; }));
    const int writes = rig.pages().valueWrites();
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    decay->ChangeValue("-129");
    loseFocus(decay);
    gui::pumpEvents();
    EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    // The model forgets it; a read brings it back from the unit.
    rig.st()->getModel()->setRawCell("accelDecay", 0, 0);
    ASSERT_TRUE(gui::pumpUntil([&] { return decay->GetValue() == "0"; }));
    gui::click(gui::findByLabel(d, "&Refresh"));
    ASSERT_TRUE(gui::pumpUntil([&] { return decay->GetValue() == "-5"; }));
    EXPECT_EQ(rig.pages().valueWrites(), writes);

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// The unit holds an idle speed of 1200 rpm, the tuning files 850. After a
// switch to the files and back while the unit's pages cannot be read,
// "Idle and fan" still shows the files' 850: it says so, and Write asks
// first; Cancel sends nothing, and so does a value typed there and left,
// or an item picked.
// Read again, it shows the unit's value and writes without asking.
TEST(DialogController, AWindowOverAPageNotReadFromTheUnitSaysSoAndAsksBeforeWriting)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    std::vector<unsigned char> block = rig.pages().ram(5);
    block[7] = 120;
    rig.pages().setPage(5, block);
    rig.st()->requestReadAll();
    UserDialogTemplate* d =
        rig.manager->createDialog(*MTConfigHelper::getMTConfigData()->getUserDialogs()->getDialog("idleDialog"));
    d->setSTDataMgr(rig.st());
    d->refreshViewers();
    d->Show();
    auto* idle = viewerNamed<STViewerTextCtrl>(d, "idleRpm");
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(gui::pumpUntil([&] { return idle->GetValue() == "1200"; })) << idle->GetValue();
    EXPECT_TRUE(d->getReadNote().empty());

    rig.st()->selectIO(1);
    ASSERT_TRUE(gui::pumpUntil([&] { return idle->GetValue() == "850" && d->getReadNote().empty(); }))
        << idle->GetValue() << " " << d->getReadNote();
    SimFaults failing;
    failing.shortPage = 5;
    rig.ecu.unit.setFaults(failing);
    const int reads = rig.pages().pageReads();
    rig.st()->selectIO(0);
    ASSERT_TRUE(gui::pumpUntil([&] { return !d->getReadNote().empty(); }, 120000));
    EXPECT_GT(rig.pages().pageReads(), reads);
    EXPECT_EQ(d->getReadNote(), "Page 5 could not be read from the unit: the values shown came from the tuning files.");
    EXPECT_EQ(idle->GetValue(), "850");

    const int writes = rig.pages().valueWrites();
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_NO);
    gui::click(gui::findByLabel(d, "&Write"));
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[0].message.Contains(d->getReadNote()));
    EXPECT_FALSE(rig.st()->hasQueuedWrites()) << "Cancel queues nothing";
    EXPECT_EQ(rig.st()->unsentCells(), 0u);
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    EXPECT_EQ(rig.pages().ram(5)[7], 120);

    // A value typed and left there asks as Write does; Cancel keeps it
    // typed and unsent.
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_NO);
    idle->ChangeValue("900");
    loseFocus(idle);
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[0].message.Contains(d->getReadNote()));
    EXPECT_EQ(idle->GetValue(), "900");
    EXPECT_FALSE(rig.st()->hasQueuedWrites());
    EXPECT_EQ(rig.st()->unsentCells(), 0u);
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    idle->ChangeValue(idle->shownText());
    // So does a pick in a combo box over the page; Cancel shows the stored item.
    UserDialogTemplate* engine = rig.dialog("engineDialog");
    ASSERT_NE(engine, nullptr);
    auto* inj = viewerNamed<STViewerComboBox>(engine, "injType");
    ASSERT_NE(inj, nullptr);
    ASSERT_TRUE(gui::pumpUntil([&] { return !engine->getReadNote().empty(); }));
    const wxString injStored = inj->GetStringSelection();
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_NO);
    pick(inj, 1);
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_EQ(inj->GetStringSelection(), injStored);
    EXPECT_FALSE(rig.st()->hasQueuedWrites());
    EXPECT_EQ(rig.st()->unsentCells(), 0u);
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    engine->Close(true);

    // The pages read again: the unit's value, and Write asks nothing.
    rig.ecu.unit.setFaults(SimFaults());
    gui::click(gui::findByLabel(d, "&Refresh"));
    ASSERT_TRUE(gui::pumpUntil([&] { return idle->GetValue() == "1200" && d->getReadNote().empty(); }, 30000))
        << idle->GetValue() << " " << d->getReadNote();
    gui::ModalAnswers::get().reset();
    idle->ChangeValue("1250");
    gui::click(gui::findByLabel(d, "&Write"));
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[7] == 125; }, 30000));
    EXPECT_EQ(rig.pages().valueWrites(), writes + 1) << "only the changed field";

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// Two "Engine constants" windows with the link off: A and B change the same
// field and two bit fields of one byte; A's Discard leaves B's values as B
// shows them, and once the unit was read again B's Write sends them, and
// only them.
TEST(DialogController, DiscardingOneWindowKeepsAnothersUnsentValues)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogTemplate* a = rig.dialog("engineDialog");
    UserDialogTemplate* b = rig.dialog("engineDialog");
    ASSERT_TRUE(a && b);
    auto* fuelA = viewerNamed<STViewerTextCtrl>(a, "reqFuel");
    auto* fuelB = viewerNamed<STViewerTextCtrl>(b, "reqFuel");
    auto* strokeA = viewerNamed<STViewerComboBox>(a, "twoStroke");
    auto* injB = viewerNamed<STViewerComboBox>(b, "injType");
    ASSERT_TRUE(fuelA && fuelB && strokeA && injB);
    const int bits = rig.pages().ram(5)[1];
    const int fuel = rig.pages().ram(5)[2];

    rig.controller->setECUOnline(false, true);
    fuelA->ChangeValue("9.5");
    loseFocus(fuelA);
    fuelB->ChangeValue("9.7");
    loseFocus(fuelB);
    pick(strokeA, (bits & 1) == 0 ? 1 : 0);
    pick(injB, (bits & 2) == 0 ? 1 : 0);
    EXPECT_EQ(rig.st()->unsentCells(), 4u);

    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_NO);
    gui::click(gui::findByLabel(a, "&Close"));
    gui::pumpEvents();
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    STDataModelBase* model = rig.st()->getModel();
    EXPECT_EQ(model->getRaw("reqFuel"), 97);
    EXPECT_EQ(model->getRaw("twoStroke"), bits ^ 2) << "A's bit back, B's kept";
    EXPECT_EQ(fuelB->GetValue(), "9.7");
    EXPECT_EQ(fuelB->GetForegroundColour(), *wxRED);
    EXPECT_EQ(rig.st()->unsentCells(), 2u);

    const int writes = rig.pages().valueWrites();
    rig.controller->setECUOnline(true, false);
    ASSERT_TRUE(gui::pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    EXPECT_EQ(rig.pages().ram(5)[2], fuel) << "nothing sent before the tuner writes";
    EXPECT_EQ(fuelB->GetValue(), "9.7");
    gui::click(gui::findByLabel(b, "&Write"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[2] == 97 && rig.st()->unsentCells() == 0; }, 30000));
    EXPECT_EQ(rig.pages().ram(5)[1], bits ^ 2);
    gui::pumpEvents();
    EXPECT_EQ(rig.pages().valueWrites(), writes + 2) << "the two bytes B changed, none of its other fields";

    b->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// Set offline, then online with another unit's data on the line: the
// window says so in red until the pages were read, Burn waits meanwhile,
// the edit made before stays held and shown, and the new unit's values are
// never written over.
TEST(DialogController, AfterTheLinkWasOffThePagesAreReadBeforeAnythingIsWritten)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogTemplate* d = rig.dialog("engineDialog");
    ASSERT_NE(d, nullptr);
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    auto* cylinders = viewerNamed<STViewerTextCtrl>(d, "nCylinders");
    ASSERT_TRUE(fuel && cylinders);
    EXPECT_TRUE(d->getReadNote().empty());

    rig.controller->setECUOnline(false, true);
    fuel->ChangeValue("9.5");
    loseFocus(fuel);
    gui::pumpEvents();
    EXPECT_FALSE(d->getReadNote().empty()) << "unread from the moment the link went";
    std::vector<unsigned char> other = rig.pages().ram(5);
    other[0] = 6;
    other[2] = 80;
    rig.pages().setPage(5, other);
    const std::vector<unsigned char> burnt = rig.pages().stored(5);
    const int writes = rig.pages().valueWrites();

    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::click(gui::findByLabel(d, "&Burn"));
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u) << "Burn waits for the read";

    rig.controller->setECUOnline(true, false);
    ASSERT_TRUE(gui::pumpUntil([&] { return cylinders->GetValue() == "6" && d->getReadNote().empty(); }, 30000))
        << cylinders->GetValue() << " " << d->getReadNote();
    EXPECT_EQ(fuel->GetValue(), "9.5") << "the edit is held and shown";
    EXPECT_EQ(fuel->GetForegroundColour(), *wxRED);
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    EXPECT_EQ(rig.pages().stored(5), burnt);
    EXPECT_EQ(rig.pages().ram(5)[0], 6);

    // The tuner's Burn now: his one edit over the new unit's values.
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::click(gui::findByLabel(d, "&Burn"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().stored(5)[2] == 95; }, 30000));
    // No question first: the one box is the burn's outcome.
    ASSERT_TRUE(gui::pumpUntil([&] { return !gui::ModalAnswers::get().shown().empty(); }, 30000));
    EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_EQ(gui::ModalAnswers::get().shown()[0].message,
              "The unit was told to burn: it keeps the values written when it is switched off.");
    EXPECT_EQ(rig.pages().stored(5)[0], 6);
    EXPECT_EQ(rig.pages().valueWrites(), writes + 1);

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

// An edit held for the unit and refused when the tuning files become the
// store leaves the model at once: the window never shows it as stored.
TEST(DialogController, AnEditRefusedAtAStoreSwitchLeavesTheModel)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    UserDialogTemplate* d = rig.dialog("engineDialog");
    ASSERT_NE(d, nullptr);
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    ASSERT_NE(fuel, nullptr);
    const int stored = rig.pages().ram(5)[2];
    rig.controller->setECUOnline(false, true);
    fuel->ChangeValue("9.7");
    loseFocus(fuel);
    ASSERT_EQ(rig.st()->getModel()->getRaw("reqFuel"), 97);

    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    rig.st()->selectIO(1);
    EXPECT_EQ(rig.st()->getModel()->getRaw("reqFuel"), stored) << "before the files were read";
    EXPECT_EQ(rig.st()->unsentCells(), 0u);
    ASSERT_TRUE(gui::pumpUntil([&] { return fuel->GetValue() != "9.7" && !fuel->hasPending(); }, 30000));
    EXPECT_EQ(rig.st()->getModel()->getRaw("reqFuel"), 90) << "what config.txt holds";
    EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u) << "the window says why";

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}

namespace {

// The focus passing from w to focus (null: a window of another program or
// a box), as wx delivers it.
void focusTo(wxWindow* w, wxWindow* focus)
{
    wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
    e.SetEventObject(w);
    e.SetWindow(focus);
    w->GetEventHandler()->ProcessEvent(e);
}

bool isOpen(wxWindow* w)
{
    return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) != wxTopLevelWindows.end()
           && !w->IsBeingDeleted();
}

// The byte of reqFuel in the config.txt the files store writes; -1 for none.
int fileReqFuel()
{
    const std::string text = readFileBytes(DirHelper::getDir(DIR_CONFIG, true) + "config.txt");
    const size_t at = text.find("\nreqFuel=");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 9, 2), nullptr, 16);
}

} // namespace

// "Engine constants" closed with Required fuel not sent, by the close box
// or the Close button, its question taking the focus from the field as it
// opens: the unit and the files hold nothing new while it is open; Write
// sends the value, Discard leaves the store as it was, Cancel keeps the
// window with the value typed (or, sent while offline, pending in red).
// Write over an offline unit's pages, which count as not read, writes
// nothing: the window says so and stays, its value pending until the
// unit was read and Write is pressed.
TEST(DialogController, TheCloseAnswersDecideWhatReachesTheUnitOrTheFiles)
{
    enum Store { UNIT, FILES };
    struct Case
    {
        const char* name;
        Store store;
        bool typed; // else committed before the close
        int answer; // 0: nothing to ask
        bool closeButton;
    };
    const Case cases[] = {
        {"unit, typed, Write", UNIT, true, wxID_YES, false},
        {"unit, typed, Discard", UNIT, true, wxID_NO, true},
        {"unit, typed, Cancel", UNIT, true, wxID_CANCEL, false},
        {"unit, committed offline, Write", UNIT, false, wxID_YES, true},
        {"unit, committed offline, Discard", UNIT, false, wxID_NO, false},
        {"unit, committed offline, Cancel", UNIT, false, wxID_CANCEL, true},
        {"files, typed, Write", FILES, true, wxID_YES, true},
        {"files, typed, Discard", FILES, true, wxID_NO, false},
        {"files, typed, Cancel", FILES, true, wxID_CANCEL, true},
        {"files, committed: in the files at once, nothing to ask", FILES, false, 0, false},
    };
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned io = c.store == UNIT ? 0 : 1;
        if (rig.st()->getCurrentIO() != static_cast<int>(io)) {
            rig.st()->selectIO(io);
        }
        UserDialogTemplate* d = rig.dialog("engineDialog");
        ASSERT_NE(d, nullptr);
        auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
        ASSERT_NE(fuel, nullptr);
        ASSERT_TRUE(gui::pumpUntil([&] { return d->getReadNote().empty(); }, 60000)) << d->getReadNote();
        const auto stored = [&rig, &c] { return c.store == UNIT ? int(rig.pages().ram(5)[2]) : fileReqFuel(); };
        const int before = stored();
        ASSERT_EQ(rig.st()->getModel()->getRaw("reqFuel"), before);
        const int edited = before + 3;
        const wxString text = wxString::FromCDouble(edited / 10.0, 1);
        const int writes = rig.pages().valueWrites();
        const auto nothingSent = [&] {
            if (c.store == FILES) {
                return stored() == before;
            }
            if (c.typed) {
                // Nothing queued, nothing held for later: nothing can go.
                return !rig.st()->hasQueuedWrites() && rig.st()->unsentCells() == 0
                       && rig.pages().valueWrites() == writes && stored() == before;
            }
            // Writes go before reads in a pass: a full read done, none went.
            const int reads = rig.pages().pageReads();
            rig.st()->requestReadAll();
            return gui::pumpUntil([&] { return rig.pages().pageReads() >= reads + 5; }, 60000)
                   && rig.pages().valueWrites() == writes && stored() == before;
        };

        if (!c.typed && c.store == UNIT) {
            rig.controller->setECUOnline(false, true);
        }
        fuel->ChangeValue(text);
        if (!c.typed) {
            loseFocus(fuel);
            EXPECT_EQ(fuel->hasPending(), c.store == UNIT);
        }
        gui::ModalAnswers::get().reset();
        const bool heldOffline = !c.typed && c.store == UNIT && c.answer == wxID_YES;
        bool quietWhileAsked = false;
        if (c.answer != 0) {
            gui::ModalAnswers::get().expect([&](wxDialog*) {
                focusTo(fuel, nullptr);
                gui::pumpEvents();
                quietWhileAsked = stored() == before && rig.pages().valueWrites() == writes
                                  && (!c.typed || (!rig.st()->hasQueuedWrites() && rig.st()->unsentCells() == 0));
                return c.answer;
            });
        }
        if (heldOffline) {
            gui::ModalAnswers::get().expect([](wxDialog*) { return wxID_OK; });
        }
        if (c.closeButton) {
            auto* close = gui::findByLabel(d, "&Close");
            focusTo(fuel, close);
            gui::click(close);
        } else {
            d->Close();
        }
        gui::pumpEvents();
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), heldOffline ? 2u : c.answer != 0 ? 1u : 0u);
        EXPECT_EQ(quietWhileAsked, c.answer != 0);
        EXPECT_EQ(isOpen(d), c.answer == wxID_CANCEL || heldOffline);
        if (!c.typed && c.store == UNIT) {
            if (c.answer == wxID_CANCEL || heldOffline) {
                EXPECT_TRUE(fuel->hasPending());
                EXPECT_EQ(fuel->GetForegroundColour(), *wxRED);
                EXPECT_EQ(fuel->GetValue(), text);
            }
            EXPECT_EQ(rig.pages().valueWrites(), writes) << "offline";
        }
        if (c.answer == wxID_CANCEL) {
            EXPECT_EQ(fuel->GetValue(), text) << "kept as it was";
            EXPECT_TRUE(d->hasUnsentEdits());
            if (c.typed) {
                EXPECT_FALSE(fuel->hasPending());
                EXPECT_TRUE(nothingSent());
            }
            d->discardViewers();
            d->Close(true);
            gui::pumpEvents();
        }
        if (!c.typed && c.store == UNIT) {
            rig.controller->setECUOnline(true, false);
        }
        if (heldOffline) {
            ASSERT_TRUE(gui::pumpUntil([&] { return d->getReadNote().empty(); }, 60000)) << d->getReadNote();
            EXPECT_EQ(rig.pages().valueWrites(), writes) << "held until Write";
            gui::click(gui::findByLabel(d, "&Write"));
        }
        if (c.answer == wxID_YES || c.answer == 0) {
            ASSERT_TRUE(gui::pumpUntil([&] { return stored() == edited; }, 60000)) << stored();
        } else {
            EXPECT_TRUE(nothingSent());
            EXPECT_EQ(rig.st()->getModel()->getRaw("reqFuel"), before);
        }
        if (heldOffline) {
            d->Close(true);
            gui::pumpEvents();
        }
        EXPECT_FALSE(isOpen(d));
    }
    rig.close();
    gui::pumpEvents();
}

// With the tuning files as the store, 9.3 typed into Required fuel and the
// caret left there; the unit comes on the line holding 8.5 and is read: the
// field keeps 9.3, amber, its tooltip giving 8.5. The window's Refresh
// after the unit changed to 8.0 does the same, the tooltip giving the
// latest value. Nothing is sent until the tuner leaves the field.
TEST(DialogController, AReadNeverReplacesATypedText)
{
    DialogUnitRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    rig.st()->selectIO(1);
    UserDialogTemplate* d = rig.dialog("engineDialog");
    ASSERT_NE(d, nullptr);
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    ASSERT_NE(fuel, nullptr);
    ASSERT_TRUE(gui::pumpUntil([&] { return d->getReadNote().empty() && fuel->GetValue() == "9.0"; }));
    auto* open = viewerNamed<STViewerTextCtrl>(d, "injOpen");
    ASSERT_NE(open, nullptr);
    // The unit's Required fuel, and Injector open time beside it, whose
    // field shows when the window's read has come.
    const auto unitHolds = [&rig](unsigned char fuelByte, unsigned char openByte) {
        std::vector<unsigned char> page = rig.pages().ram(5);
        page[2] = fuelByte;
        page[3] = openByte;
        rig.pages().setPage(5, page);
    };
    unitHolds(0x55, 0x0C);
    fuel->ChangeValue("9.3");
    const int writes = rig.pages().valueWrites();

    rig.st()->selectIO(0);
    ASSERT_TRUE(gui::pumpUntil([&] { return open->GetValue() == "1.2" && d->getReadNote().empty(); }, 60000));
    EXPECT_EQ(fuel->GetValue(), "9.3");
    EXPECT_TRUE(fuel->isStale());
    EXPECT_TRUE(fuel->GetToolTipText().Contains("Stored meanwhile: 8.5")) << fuel->GetToolTipText();

    unitHolds(0x50, 0x0D);
    gui::click(gui::findByLabel(d, "&Refresh"));
    ASSERT_TRUE(gui::pumpUntil([&] { return open->GetValue() == "1.3"; }, 60000));
    EXPECT_TRUE(fuel->GetToolTipText().Contains("Stored meanwhile: 8.0")) << fuel->GetToolTipText();
    EXPECT_EQ(fuel->GetValue(), "9.3");
    EXPECT_TRUE(fuel->isStale());
    EXPECT_EQ(rig.pages().valueWrites(), writes);
    EXPECT_EQ(rig.pages().ram(5)[2], 0x50);

    loseFocus(fuel);
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(5)[2] == 0x5D; }, 60000));
    EXPECT_FALSE(fuel->isStale());
    EXPECT_EQ(fuel->GetValue(), "9.3");

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}
