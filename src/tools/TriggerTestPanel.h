#pragma once

#include "base/Logger.h"
#include "tools/ConversionTable.h"

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

class TextCtrlLogTarget;
class wxBoxSizer;
class wxButton;
class wxComboBox;
class wxFlexGridSizer;
class wxStaticBox;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The trigger calculator: labelled fields for the trigger configuration and
// the engine values, "&Ok" to run the timing calculation once, and a log
// window that is the application's log target while the panel exists.
class TriggerTestPanel : public wxPanel
{
public:
    static constexpr int ID_OK = 1234;

    TriggerTestPanel(wxWindow* parent, wxWindowID id);
    ~TriggerTestPanel() override;

    // Appends a row to the current page: label, field and, for a label with
    // a conversion, the converted value.
    void addLine(const wxString& label, const wxString& defaultText, const wxArrayString& choices);
    // "Config" selects the Config page, any other name the Engine page.
    void selectPage(const wxString& name);
    double calcMapValue(const wxString& label, double x);
    void showMapValue(int comboId, double value);

    void OnComboButtons(wxCommandEvent& event);

    // Numbers as the C library reads them in the "C" locale: leading blanks
    // skipped, the longest number at the start taken, none read as 0.
    static double readDouble(const wxString& text);
    // Base 10, clamped to the 32-bit signed range.
    static int32_t readInt(const wxString& text);

    size_t rowCount() const { return m_rows.size(); }
    wxComboBox* rowField(size_t row) const { return m_rows.at(row).combo; }
    // Null for a row without a conversion.
    wxStaticText* rowValue(size_t row) const { return m_rows.at(row).value; }
    wxTextCtrl* logWindow() const { return m_logWindow; }

private:
    struct Row
    {
        wxComboBox* combo;
        int id;
        wxString label;
        wxStaticText* value; // null without a conversion
    };

    void restoreLogTarget();

    std::vector<Row> m_rows;
    ConversionTable m_conversions;
    wxStaticBoxSizer* m_outerBox = nullptr;
    wxBoxSizer* m_pageRow = nullptr;
    wxStaticBoxSizer* m_configBox = nullptr;
    wxStaticBoxSizer* m_engineBox = nullptr;
    wxFlexGridSizer* m_configGrid = nullptr;
    wxFlexGridSizer* m_engineGrid = nullptr;
    wxFlexGridSizer* m_currentGrid = nullptr;
    wxStaticBox* m_currentBox = nullptr;
    wxButton* m_okButton = nullptr;
    wxTextCtrl* m_logWindow = nullptr;
    std::shared_ptr<TextCtrlLogTarget> m_logTarget;
    std::shared_ptr<Logger::Target> m_previousTarget;

    wxDECLARE_EVENT_TABLE();
};
