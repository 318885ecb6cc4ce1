#include "editors/STViewerComboBox.h"

#include "base/Logger.h"
#include "editors/ConditionEvaluator.h"

STViewerComboBox::STViewerComboBox(wxWindow* parent, ConditionEvaluator* dialog, wxWindowID id,
                                   const wxString& value, const wxPoint& position, const wxSize& size,
                                   const wxArrayString& choices, long style)
    : wxComboBox(parent, id, value, position, size, choices, style), m_dialog(dialog)
{
    Bind(wxEVT_COMBOBOX, &STViewerComboBox::OnSelect, this);
}

STViewerComboBox::~STViewerComboBox()
{
    unregister();
}

void STViewerComboBox::addItem(const wxString& text, int value)
{
    const int at = Append(text);
    if (at >= 0) {
        m_values.resize(at + 1, 0);
        m_values[at] = value;
    }
}

bool STViewerComboBox::itemValue(int item, int* value) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_values.size()) {
        return false;
    }
    *value = m_values[item];
    return true;
}

void STViewerComboBox::updateGUI()
{
    double stored = 0.0;
    {
        auto lock = lockCells();
        stored = getCells()[0];
    }
    for (unsigned i = 0; i < GetCount(); ++i) {
        int v = 0;
        if (!itemValue(static_cast<int>(i), &v)) {
            Logger::log(Logger::WARNING, "STViewerComboBox::updateGUI() -> %s : wrong value", getName());
            continue;
        }
        if (v == stored) {
            SetSelection(static_cast<int>(i));
            if (m_dialog != nullptr) {
                m_dialog->evaluateConditions();
            }
            return;
        }
    }
    Logger::log(Logger::WARNING, "STViewerComboBox::updateGUI() -> %s : wrong value", getName());
}

void STViewerComboBox::updateData()
{
    int v = 0;
    if (!itemValue(GetSelection(), &v)) {
        Logger::log(Logger::WARNING, "STViewerComboBox::updateData() -> %s : wrong value", getName());
        return;
    }
    auto lock = lockCells();
    getCells()[0] = v;
}

void STViewerComboBox::enable(bool on)
{
    Enable(on);
}

void STViewerComboBox::OnSelect(wxCommandEvent& event)
{
    updateData();
    if (pushToModel()) {
        requestWrite();
    }
    event.Skip();
}
