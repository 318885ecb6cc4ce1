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

#include <wx/frame.h>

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
    rig.controller->setECUOnline(true, false);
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
// first; Cancel sends nothing. Read again, it shows the unit's value and
// writes without asking.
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

    // The pages read again: the unit's value, and Write asks nothing.
    rig.ecu.unit.setFaults(SimFaults());
    gui::click(gui::findByLabel(d, "&Refresh"));
    ASSERT_TRUE(gui::pumpUntil([&] { return idle->GetValue() == "1200" && d->getReadNote().empty(); }, 30000))
        << idle->GetValue() << " " << d->getReadNote();
    gui::ModalAnswers::get().reset();
    gui::click(gui::findByLabel(d, "&Write"));
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().valueWrites() > writes; }, 30000));
    EXPECT_EQ(rig.pages().ram(5)[7], 120);

    d->Close(true);
    gui::pumpEvents();
    rig.close();
    gui::pumpEvents();
}
