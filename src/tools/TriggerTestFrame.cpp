/*
 * Opens the trigger calculator's window and hands fields and page choices on to its panel, which
 * does the calculating. The panel starts on its Config page, and addDefaultFields leaves it on
 * Engine.
 */
#include "tools/TriggerTestFrame.h"

#include "base/Logger.h"
#include "tools/TriggerTestPanel.h"

TriggerTestFrame::TriggerTestFrame(const wxString& title, int x, int y)
    : ToolFrame(nullptr, wxID_ANY, title, wxPoint(x, y))
{
    Logger::logText(Logger::MESSAGE, "TriggerTestFrame const 2:1");
    m_panel = new TriggerTestPanel(this, wxID_ANY);
    Logger::logText(Logger::MESSAGE, "TriggerTestFrame const 2:2");
}

void TriggerTestFrame::addField(const wxString& label, const wxString& defaultText,
                                const wxArrayString& choices)
{
    m_panel->addLine(label, defaultText, choices);
}

void TriggerTestFrame::selectPage(const wxString& name)
{
    m_panel->selectPage(name);
}

void TriggerTestFrame::addDefaultFields()
{
    wxArrayString choices;
    for (const char* choice : {"c040", "c041", "c042", "c043"}) {
        choices.Add(choice);
    }
    struct Field
    {
        const char* label;
        const char* text;
    };
    // The order matters: the panel stores a row by its index, 0 to 8 for these and 9 to 11 for the
    // engine values, so the panel must have no rows yet. The labels of adv and RPM are also names
    // in the panel's conversion table, trailing blank included.
    const Field config[] = {
        {"adv: ", "25"},
        {"config11: ", "48"},
        {"ign_tdcdelay: ", "120"},
        {"trigger_tooth: ", "0"},
        {"toothw16: ", "360"},
        {"tooth_wheel: ", "3"},
        {"another_trigger_tooth: ", "2"},
        {"primary_trigger: ", "16"},
        {"secondary_trigger", "2"},
    };
    const Field engine[] = {{"RPM: ", "3000"}, {"ignum: ", "11"}, {"dwell: ", "1000"}};
    for (const Field& f : config) {
        addField(f.label, f.text, choices);
    }
    selectPage("Engine");
    for (const Field& f : engine) {
        addField(f.label, f.text, choices);
    }
}
