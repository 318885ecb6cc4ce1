/*
 * Lets the user type trigger and engine values, runs the ignition calculation on them and logs the
 * outcome. addLine builds the rows, and a row's index later decides which field its number goes
 * to. On Ok each text is read, converted if its label has a conversion, stored in a fresh
 * TriggerConfig or EngineRecord and passed to Trigger. While a panel is open its log window
 * receives the log; the list of open panels decides who gets it when one closes.
 */
#include "tools/TriggerTestPanel.h"

#include "tools/EngineRecord.h"
#include "tools/TextCtrlLogTarget.h"
#include "tools/Trigger.h"
#include "tools/TriggerConfig.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

wxBEGIN_EVENT_TABLE(TriggerTestPanel, wxPanel)
    EVT_BUTTON(TriggerTestPanel::ID_OK, TriggerTestPanel::OnComboButtons)
wxEND_EVENT_TABLE()

namespace {

// The open calculators, oldest first (GUI thread only).
std::vector<TriggerTestPanel*>& openPanels()
{
    // A panel enters the list in its constructor and leaves it in restoreLogTarget, so the
    // pointers in it stay valid.
    static std::vector<TriggerTestPanel*> panels;
    return panels;
}

// Plain strtod follows the process locale, where a comma may be the decimal sign. This locale is
// made once, kept for the life of the program and unaffected by setlocale.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The row's number into its field; the row index alone picks the field.
void storeField(size_t row, int32_t value, TriggerConfig& config, EngineRecord& engine)
{
    // Narrowing keeps the low bits: 256 becomes 0 in an 8-bit field, and -1 becomes 65535 in a
    // 16-bit one.
    const auto u8 = static_cast<uint8_t>(value);
    const auto u16 = static_cast<uint16_t>(value);
    switch (row) {
    case 0:
        config.adv = u16;
        break;
    case 1:
        config.config11 = u16;
        break;
    case 2:
        config.ign_tdcdelay = u16;
        break;
    case 3:
        config.trigger_tooth = u16;
        break;
    case 4:
        config.toothw16 = u16;
        break;
    case 5:
        config.tooth_wheel = u8;
        break;
    case 6:
        config.another_trigger_tooth = u8;
        break;
    case 7:
        config.primary_trigger = u8;
        break;
    case 8:
        config.secondary_trigger = u8;
        break;
    case 9:
        engine.rpm_period = static_cast<uint32_t>(value);
        break;
    case 10:
        engine.ignum = u16;
        break;
    case 11:
        engine.dwell = u16;
        break;
    default:
        break; // shown and logged, stored nowhere
    }
}

} // namespace

TriggerTestPanel::TriggerTestPanel(wxWindow* parent, wxWindowID id)
{
    Logger::logText(Logger::MESSAGE, "TriggerTestPanel::TriggerTestPanel 1");
    // The base was default-constructed, so the window exists only from here on; the boxes and
    // controls below need it as an ancestor.
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "id");

    m_outerBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Parameters"));
    // The inner boxes, the button and the log window are children of this box, because their
    // sizers lie inside its sizer.
    wxStaticBox* outer = m_outerBox->GetStaticBox();
    m_pageRow = new wxBoxSizer(wxHORIZONTAL);
    m_configBox = new wxStaticBoxSizer(wxVERTICAL, outer, _("Config"));
    m_engineBox = new wxStaticBoxSizer(wxVERTICAL, outer, _("Engine"));
    m_configGrid = new wxFlexGridSizer(4, 0, 0);
    m_engineGrid = new wxFlexGridSizer(4, 0, 0);

    Logger::logText(Logger::MESSAGE, "TriggerTestPanel::TriggerTestPanel 2");
    m_configBox->Add(m_configGrid, 1, wxEXPAND | wxALL, 5);
    m_engineBox->Add(m_engineGrid, 1, wxEXPAND | wxALL, 5);
    m_pageRow->Add(m_configBox, 1, wxEXPAND | wxALL, 5);
    m_pageRow->Add(m_engineBox, 1, wxEXPAND | wxALL, 5);
    m_outerBox->Add(m_pageRow, 1, wxEXPAND | wxALL, 5);
    SetSizer(m_outerBox);

    m_okButton = new wxButton(outer, ID_OK, "&Ok");
    m_pageRow->Add(m_okButton, 0, 0, 0);

    m_logWindow = new wxTextCtrl(outer, wxID_ANY, "This is the log window.\n", wxPoint(0, 250),
                                 wxSize(100, 50), wxTE_MULTILINE);
    Logger::logText(Logger::MESSAGE, "TriggerTestPanel::TriggerTestPanel 3");

    m_logTarget = std::make_shared<TextCtrlLogTarget>(m_logWindow);
    // From here on log lines appear in this panel's window. The target replaced is kept so that it
    // can be put back on closing.
    m_previousTarget = Logger::setTarget(m_logTarget);
    openPanels().push_back(this);
    m_outerBox->Add(m_logWindow, 1, wxEXPAND | wxALL, 5);
    Logger::logText(Logger::MESSAGE, "TriggerTestPanel::TriggerTestPanel 4");

    m_outerBox->Fit(this);
    m_outerBox->SetSizeHints(this);
    // Rows go to the Config page until selectPage is called.
    m_currentGrid = m_configGrid;
    m_currentBox = m_configBox->GetStaticBox();
    // Keyed by the row label, so the text must equal the one given to addLine, trailing blank
    // included.
    m_conversions.add("adv: ", "crankdeg: ", 4, 256, 0);
    m_conversions.add("RPM: ", "rpm_period: ", 1, 0, 7500000);
}

TriggerTestPanel::~TriggerTestPanel()
{
    // First, so that no line reaches the log window while it goes.
    restoreLogTarget();
    // These lines already go to the restored target. The remaining child controls go with the
    // window itself.
    for (const Row& row : m_rows) {
        Logger::log(Logger::MESSAGE, "Delete Window ID:%d", row.id);
        row.combo->Destroy();
    }
    m_rows.clear();
}

// Cuts the log window off and, if this panel still owns the log, passes the log on. With A, B and
// C opened in that order, closing B changes nothing because C owns the log; closing C then gives
// it to A, although C had replaced B.
void TriggerTestPanel::restoreLogTarget()
{
    m_logTarget->detach();
    std::vector<TriggerTestPanel*>& open = openPanels();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (Logger::target() != m_logTarget) {
        return; // a later calculator owns the log; it finds this one gone
    }
    if (!open.empty()) {
        // The one this replaced may be gone while an older one is open.
        Logger::setTarget(open.back()->m_logTarget);
        return;
    }
    // No calculator is open now, so the log returns to what was there before this panel. A target
    // that is no text window goes back as it is.
    std::shared_ptr<Logger::Target> previous = m_previousTarget;
    const auto* window = dynamic_cast<const TextCtrlLogTarget*>(previous.get());
    if (window && !window->attached()) {
        previous.reset(); // an earlier calculator is gone too: standard error
    }
    Logger::setTarget(previous);
}

void TriggerTestPanel::addLine(const wxString& label, const wxString& defaultText,
                               const wxArrayString& choices)
{
    // The index is shown after the label, as in "RPM:  (9)", and it is the number storeField
    // switches on.
    const size_t index = m_rows.size();
    wxStaticText* labelText = new wxStaticText(
        m_currentBox, wxID_ANY, label + wxString::Format(" (%d)", static_cast<int>(index)));
    wxComboBox* combo = new wxComboBox(m_currentBox, wxID_ANY, defaultText, wxDefaultPosition,
                                       wxDefaultSize, choices, wxCB_DROPDOWN);
    Row row{combo, combo->GetId(), label, nullptr};
    m_currentGrid->Add(labelText, 1, wxALL, 1);
    m_currentGrid->Add(combo, 1, wxALIGN_CENTER | wxALL, 1);
    // The grids have four columns, so both branches must add two more cells; otherwise the next
    // row would start in the middle of this one.
    if (m_conversions.has(label)) {
        const wxString name = m_conversions.get(label).name;
        Logger::logText(Logger::MESSAGE, "TriggerTestPanel::addLine() mapNameLabel: " + name);
        m_currentGrid->Add(new wxStaticText(m_currentBox, wxID_ANY, name), 1,
                           wxALIGN_CENTER | wxALL, 1);
        row.value = new wxStaticText(m_currentBox, wxID_ANY, wxEmptyString);
        // Room for the value Ok shows: an empty label laid out at no width
        // would run over its neighbours once it holds a number.
        row.value->SetMinSize(wxSize(row.value->GetTextExtent("-00000.000000").x, -1));
        m_currentGrid->Add(row.value, 1, wxALIGN_CENTER | wxALL, 1);
    } else {
        m_currentGrid->Add(0, 0, 0, wxALIGN_CENTER, 0);
        m_currentGrid->Add(0, 0, 0, wxALIGN_CENTER, 0);
    }
    m_rows.push_back(row);
    // Each new row can enlarge the panel, so its size and minimum size are worked out again.
    m_outerBox->Fit(this);
    m_outerBox->SetSizeHints(this);
}

void TriggerTestPanel::selectPage(const wxString& name)
{
    // Grid and box change together, since the controls placed in a grid must be children of the
    // box around it.
    if (name == "Config") {
        m_currentGrid = m_configGrid;
        m_currentBox = m_configBox->GetStaticBox();
    } else {
        m_currentGrid = m_engineGrid;
        m_currentBox = m_engineBox->GetStaticBox();
    }
}

double TriggerTestPanel::calcMapValue(const wxString& label, double x)
{
    const ConversionTable::Entry entry = m_conversions.get(label);
    Logger::logText(Logger::MESSAGE,
                    "TriggerTestPanel::calcMapValue A: " + wxString::FromCDouble(entry.a, 6) +
                        " B: " + wxString::FromCDouble(entry.b, 6) +
                        " C: " + wxString::FromCDouble(entry.c, 6));
    return ConversionTable::convert(entry, x);
}

void TriggerTestPanel::showMapValue(int comboId, double value)
{
    // Rows are found by the id of their combo box; one without a value label is passed over.
    for (const Row& row : m_rows) {
        if (row.id == comboId && row.value) {
            row.value->SetLabelText(wxString::FromCDouble(value, 6));
        }
    }
    // The value was empty when the grid was laid out.
    Layout();
}

double TriggerTestPanel::readDouble(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    return strtod_l(bytes.c_str(), nullptr, cLocale());
}

int32_t TriggerTestPanel::readInt(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    // strtoll itself stops at the 64-bit limits, so even a very long run of digits ends up
    // clamped: "3000000000" gives 2147483647. Reading ends at the first character that is no
    // digit, so "2500.750000" gives 2500.
    const long long value = std::strtoll(bytes.c_str(), nullptr, 10);
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

void TriggerTestPanel::OnComboButtons(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "OnComboButtons:");
    // Both records start afresh on each click, so nothing carries over from the last run, and a
    // field without a row keeps its initial value.
    TriggerConfig config{};
    EngineRecord engine{};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        wxString text = row.combo->GetValue();
        if (row.value) {
            Logger::logText(Logger::MESSAGE, "Label: " + row.label);
            const ConversionTable::Entry entry = m_conversions.get(row.label);
            const double x = readDouble(text);
            const double v = calcMapValue(row.label, x);
            if (entry.c != 0 && entry.a * x + entry.b == 0) {
                Logger::logText(Logger::WARNING, "TriggerTestPanel::OnComboButtons() " + row.label +
                                                     text + ": division by zero, 0 stored");
            }
            showMapValue(row.id, v);
            // The converted number replaces the typed text, with a dot as decimal sign whatever
            // the locale. readInt below then drops its fraction.
            text = wxString::FromCDouble(v, 6);
        }
        Logger::log(Logger::MESSAGE, "(wid: %d) index: %d value: %s", row.id, static_cast<int>(i),
                    text);
        storeField(i, readInt(text), config, engine);
    }
    Trigger trigger;
    // When no schedule is possible both phases come back as 128, and the two delays logged below
    // keep what they held before the call.
    trigger.calculate(config.adv, config, engine);
    Logger::log(Logger::MESSAGE, "Result: engine.proposed_spark_phase: %u",
                static_cast<unsigned>(engine.proposed_spark_phase));
    Logger::log(Logger::MESSAGE, "Result: engine.proposed_trig2spark: %u",
                static_cast<unsigned>(engine.proposed_trig2spark));
    // The dwell is an input repeated here for comparison; the calculation does not change it.
    Logger::log(Logger::MESSAGE, "Result: engine.dwell: %u", static_cast<unsigned>(engine.dwell));
    Logger::log(Logger::MESSAGE, "Result: engine.proposed_dwell_phase: %u",
                static_cast<unsigned>(engine.proposed_dwell_phase));
    Logger::log(Logger::MESSAGE, "Result: engine.proposed_trig2dwell: %u",
                static_cast<unsigned>(engine.proposed_trig2dwell));
}
