// The ini dialogs through the running controller against the simulated
// unit, its pages holding the sample tuning files' bytes: field edits reach
// the unit's RAM, Burn its stored pages.
#include "DialogActions.h"
#include "TuningUnitRig.h"
#include "core/STDataMgrFacade.h"
#include "description/MTConfigHelper.h"
#include "description/UserDialogList.h"
#include "editors/CurveEditor.h"
#include "editors/STArrayViewerTextCtrl.h"
#include "editors/STViewerComboBox.h"
#include "editors/UserDialogManager.h"
#include "editors/UserDialogTemplate.h"
#include "support/GuiTest.h"

#include <wx/frame.h>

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
    gui::click(gui::findByLabel(d, "&Burn"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().stored(5)[2] == 0x5F && rig.pages().stored(5)[1] == 0x12; }));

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
