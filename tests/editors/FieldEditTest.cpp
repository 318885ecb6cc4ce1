// What the fields of the ini windows send to the tuning files: only what
// the tuner changed, the byte a field shows kept through focus passes and
// Writes, windows that follow a change made in another, and values the
// constant's byte cannot hold refused aloud.
#include "DialogActions.h"
#include "DialogRig.h"

#include "description/ConditionMap.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "editors/AggGraphControl.h"
#include "editors/CurveEditor.h"
#include "editors/STArrayViewerTextCtrl.h"
#include "editors/STViewerComboBox.h"
#include "editors/STViewerTextCtrl.h"

#include <wx/event.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using dialogrig::DialogRig;
using namespace dialogactions;

namespace {

// The description with the definition of one constant replaced.
std::string redefine(std::string ini, const std::string& name, const std::string& definition)
{
    const std::string line = "\n   " + name + " ";
    const size_t at = ini.find(line);
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) {
        return ini;
    }
    const size_t end = ini.find('\n', at + 1);
    return ini.replace(at, end - at, "\n   " + name + " = " + definition);
}

// Scalars of page 5 given odd scalings (their config.txt keys stay).
std::string oddScalings()
{
    std::string ini = dialogrig::fixtureIni();
    ini = redefine(ini, "tpsMin", "scalar, U08, 10, \"V\", -0.5, -255, 0, 127.5, 1");        // a negative scale
    ini = redefine(ini, "tpsMax", "scalar, U08, 11, \"deg\", 0.333333, 0, 0, 85, 2");        // 1/3
    ini = redefine(ini, "egoDelta", "scalar, U08, 13, \"s\", 0.0166667, -30, -0.5, 3.75, 3"); // 1/60
    ini = redefine(ini, "egoLimit", "scalar, U08, 14, \"\", 0.001, 0, 0, 0.255, 3");          // 0.001
    ini = redefine(ini, "accelThresh", "scalar, U08, 30, \"%/s\", 0.1, 0, 0.05, 25.45, 1");   // limits between steps
    ini = redefine(ini, "accelDecay", "scalar, S08, 32, \"%\", 1, 0, -128, 127, 0");          // a signed byte
    ini = redefine(ini, "ase0", "scalar, S08, 18, \"%\", 0.5, 10, -50, 60, 1");
    return ini;
}

// The focus leaving, without pumping.
void focusOut(wxWindow* w)
{
    wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// A window with a text field for each of the description's plain scalars.
UserDialogTemplate* everyScalar(DialogRig& rig, std::vector<STViewerTextCtrl*>& fields)
{
    auto* d = new UserDialogTemplate(rig.frame, wxID_ANY, "scalars");
    for (const Symbol* s : rig.description->getSymbolsInOrder()) {
        if (s->isConst() && !s->isBitField() && !s->hasExpression() && s->getOrder() == 0) {
            d->addTextField(&rig.st, s->getName(), *s, wxString());
        }
    }
    d->addButtons();
    d->setSTDataMgr(&rig.st);
    d->refreshViewers();
    d->Show();
    for (STDataViewerBase* v : d->getViewers()) {
        fields.push_back(dynamic_cast<STViewerTextCtrl*>(v));
    }
    return d;
}

// Every byte of each field, shown, then focused and left, stays; a Write
// of it sends the same byte. Returns the walked fields' names.
std::vector<wxString> walkBytes(DialogRig& rig, const std::vector<STViewerTextCtrl*>& fields,
                                const std::vector<wxString>& only = {})
{
    std::vector<wxString> walked;
    for (STViewerTextCtrl* f : fields) {
        const wxString name = f->getName();
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) {
            continue;
        }
        walked.push_back(name);
        const int before = rig.model->getRawCell(name, 0);
        std::vector<std::string> moved;
        for (int raw = 0; raw < 256; ++raw) {
            rig.model->setRawCell(name, 0, raw);
            f->refresh();
            focusIn(f);
            focusOut(f);
            if (rig.model->getRawCell(name, 0) != raw || f->hasPending()) {
                moved.push_back(std::to_string(raw) + " shown " + f->GetValue().ToStdString() + " -> "
                                + std::to_string(rig.model->getRawCell(name, 0)));
            }
        }
        // Write and Burn send what the field shows, as its byte.
        for (int raw = 0; raw < 256; ++raw) {
            rig.model->setRawCell(name, 0, raw);
            f->refresh();
            double value = 0;
            if (f->acceptText(&value)) {
                f->storeText();
            }
            if (rig.model->getRawCell(name, 0) != raw) {
                moved.push_back("Write " + std::to_string(raw) + " shown " + f->GetValue().ToStdString() + " -> "
                                + std::to_string(rig.model->getRawCell(name, 0)));
            }
        }
        rig.model->setRawCell(name, 0, before);
        f->refresh();
        f->storeText();
        EXPECT_TRUE(moved.empty()) << name << ": " << moved.size() << " bytes moved, first " << moved.front();
    }
    return walked;
}

} // namespace

// Two "Engine constants" windows: what one sends, the other shows; the
// focus passing through the other's field sends nothing back, also before
// that window caught up. A text typed in the other meanwhile is kept,
// marked stale, and sent when the tuner leaves it.
TEST(FieldEdits, TwoWindowsOfOneDialogSendOnlyWhatTheTunerChanged)
{
    DialogRig rig;
    rig.choose("&Fuel", "Engine constants");
    rig.choose("&Fuel", "Engine constants");
    const auto windows = rig.open();
    ASSERT_EQ(windows.size(), 2u);
    auto* fuelA = viewerNamed<STViewerTextCtrl>(windows[0], "reqFuel");
    auto* fuelB = viewerNamed<STViewerTextCtrl>(windows[1], "reqFuel");
    ASSERT_TRUE(fuelA && fuelB);
    ASSERT_EQ(fuelB->GetValue(), "9.0");

    fuelA->ChangeValue("10.0");
    EXPECT_TRUE(fuelA->commitText());
    // B has not caught up yet: the focus passes through it.
    focusIn(fuelB);
    EXPECT_FALSE(fuelB->commitText());
    EXPECT_FALSE(windows[1]->hasUnsentEdits());
    gui::pumpEvents();
    EXPECT_NE(rig.file("config.txt").find("reqFuel=64\n"), std::string::npos);
    EXPECT_EQ(fuelB->GetValue(), "10.0") << "B follows what A sent";
    EXPECT_EQ(fuelA->GetValue(), "10.0");
    rig.fileIO->log.clear();
    focusIn(fuelB);
    loseFocus(fuelB);
    EXPECT_TRUE(rig.fileIO->log.empty());

    // Write in B before it caught up sends what the store holds.
    fuelA->ChangeValue("11.0");
    EXPECT_TRUE(fuelA->commitText());
    EXPECT_TRUE(windows[1]->writeViewers());
    gui::pumpEvents();
    EXPECT_NE(rig.file("config.txt").find("reqFuel=6E\n"), std::string::npos);
    EXPECT_EQ(fuelB->GetValue(), "11.0");

    // B's typed text over a change from A: kept and marked, then sent.
    fuelB->ChangeValue("9.5");
    fuelA->ChangeValue("12.0");
    loseFocus(fuelA);
    EXPECT_EQ(fuelB->GetValue(), "9.5");
    EXPECT_TRUE(fuelB->isStale());
    EXPECT_NE(fuelB->GetBackgroundColour(), fuelA->GetBackgroundColour());
    EXPECT_TRUE(fuelB->GetToolTipText().Contains("12.0")) << fuelB->GetToolTipText();
    EXPECT_TRUE(windows[1]->hasUnsentEdits());
    loseFocus(fuelB);
    EXPECT_FALSE(fuelB->isStale());
    EXPECT_NE(rig.file("config.txt").find("reqFuel=5F\n"), std::string::npos);
    EXPECT_EQ(fuelA->GetValue(), "9.5");

    // A bit field picked in A shows in B.
    pick(viewerNamed<STViewerComboBox>(windows[0], "injType"), 1);
    EXPECT_EQ(viewerNamed<STViewerComboBox>(windows[1], "injType")->GetStringSelection(), "Throttle Body");
    EXPECT_NE(rig.file("config.txt").find("engineFlags=12\n"), std::string::npos);
}

// The curve fields share the rule.
TEST(FieldEdits, TwoCurveWindowsSendOnlyWhatTheTunerChanged)
{
    DialogRig rig;
    UserDialogTemplate* a = rig.manager->createCurveDialog("mapCurve", nullptr);
    UserDialogTemplate* b = rig.manager->createCurveDialog("mapCurve", nullptr);
    ASSERT_TRUE(a && b);
    STArrayViewerTextCtrl* loadA = a->getCurveEditor()->getYFields()[0];
    STArrayViewerTextCtrl* loadB = b->getCurveEditor()->getYFields()[0];
    ASSERT_EQ(loadB->GetValue(), "20");
    loadA->ChangeValue("30");
    EXPECT_TRUE(loadA->commitText());
    EXPECT_FALSE(loadB->commitText());
    gui::pumpEvents();
    EXPECT_EQ(loadB->GetValue(), "30");
    EXPECT_NE(rig.file("tables.txt").find("k[0]=0F 0F 14"), std::string::npos) << rig.file("tables.txt");
    EXPECT_EQ(b->getCurveEditor()->getGraph()->getPoints()[0].y, 30) << "B's graph follows";
}

// Every raw value of every scalar of the sample (Fahrenheit, then the
// Celsius ones), and of odd scalings, goes through a field's show, focus
// in and focus out without its byte moving; a Write sends the same byte.
// The tuning files end as they began.
TEST(FieldEdits, EveryByteOfEveryScalarStaysThroughFocusPassesAndWrites)
{
    struct Variant
    {
        const char* what;
        std::string ini;
        bool celsius;
        std::vector<wxString> only; // all when empty
        size_t least;
    };
    const Variant variants[] = {
        {"Fahrenheit", dialogrig::fixtureIni(), false, {}, 40},
        {"Celsius", dialogrig::fixtureIni(), true, {"fastIdleTemp", "egoTemp", "fanOn", "fanOff"}, 4},
        {"odd scalings", oddScalings(), false,
         {"tpsMin", "tpsMax", "egoDelta", "egoLimit", "accelThresh", "accelDecay", "ase0", "battFac"}, 8},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        ConditionMap conditions;
        conditions["CELSIUS"] = v.celsius;
        DialogRig rig(v.ini, &conditions);
        const std::string config = rig.file("config.txt");
        std::vector<STViewerTextCtrl*> fields;
        UserDialogTemplate* d = everyScalar(rig, fields);
        rig.fileIO->log.clear();
        const std::vector<wxString> walked = walkBytes(rig, fields, v.only);
        EXPECT_EQ(walked.size(), v.only.empty() ? fields.size() : v.only.size());
        EXPECT_GE(walked.size(), v.least);
        gui::pumpEvents();
        EXPECT_EQ(rig.file("config.txt"), config);
        for (const wxString& written : rig.fileIO->log) {
            EXPECT_NE(std::find(walked.begin(), walked.end(), written.AfterFirst(' ')), walked.end()) << written;
        }
        d->Close(true);
    }
}

// battFac=FF shows 4.250, the limit: a focus pass keeps FF, and 4.25 typed
// over another value stores FF.
TEST(FieldEdits, TheLastStepOfARoundedScaleIsKept)
{
    DialogRig rig;
    rig.choose("&Fuel", "Engine constants");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    auto* batt = viewerNamed<STViewerTextCtrl>(d, "battFac");
    ASSERT_NE(batt, nullptr);
    batt->ChangeValue("4.250");
    loseFocus(batt);
    EXPECT_EQ(batt->GetValue(), "4.250");
    EXPECT_NE(rig.file("config.txt").find("battFac=FF\n"), std::string::npos);
    rig.fileIO->log.clear();
    loseFocus(batt);
    EXPECT_TRUE(rig.fileIO->log.empty());
    gui::click(gui::findByLabel(d, "&Write"));
    gui::pumpEvents();
    EXPECT_NE(rig.file("config.txt").find("battFac=FF\n"), std::string::npos);
}

// A signed byte takes -5 (stored FB); a field whose byte cannot hold a
// typed value refuses it with a box and sends nothing.
TEST(FieldEdits, SignedBytesTakeNegativeValuesAndOthersRefuseThem)
{
    DialogRig rig(oddScalings());
    rig.choose("&Fuel", "Enrichments");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    auto* decay = viewerNamed<STViewerTextCtrl>(d, "accelDecay");
    auto* amount = viewerNamed<STViewerTextCtrl>(d, "accelAmount");
    auto* ase = viewerNamed<STViewerTextCtrl>(d, "ase0");
    ASSERT_TRUE(decay && amount && ase);
    EXPECT_TRUE(decay->GetToolTipText().Contains("-128 to 127")) << decay->GetToolTipText();
    gui::ModalAnswers::get().reset();
    struct Case
    {
        STViewerTextCtrl* field;
        const char* typed;
        const char* shown;
        const char* line; // in config.txt afterwards
    };
    const Case cases[] = {
        {decay, "-5", "-5", "accelDecay=FB\n"},  {decay, "-128", "-128", "accelDecay=80\n"},
        {decay, "127", "127", "accelDecay=7F\n"}, {ase, "-40.5", "-40.5", "ase[0]=A5\n"},
        {ase, "-5", "-5.0", "ase[0]=EC\n"},
    };
    for (const Case& c : cases) {
        c.field->ChangeValue(c.typed);
        loseFocus(c.field);
        EXPECT_EQ(c.field->GetValue(), c.shown) << c.typed;
        EXPECT_NE(rig.file("config.txt").find(c.line), std::string::npos) << c.typed;
    }
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());

    // Refused aloud, the stored value shown again, nothing sent.
    const std::string config = rig.file("config.txt");
    rig.fileIO->log.clear();
    const Case refused[] = {{decay, "-129", "", ""}, {amount, "-5", "", ""}};
    for (const Case& c : refused) {
        const wxString shown = c.field->GetValue();
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(wxID_OK);
        c.field->ChangeValue(c.typed);
        loseFocus(c.field);
        EXPECT_EQ(c.field->GetValue(), shown) << c.typed;
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u) << c.typed;
        EXPECT_TRUE(gui::ModalAnswers::get().shown()[0].message.Contains(wxString(c.typed) + " cannot be stored"))
            << gui::ModalAnswers::get().shown()[0].message;
    }
    EXPECT_TRUE(rig.fileIO->log.empty());
    EXPECT_EQ(rig.file("config.txt"), config);
}
