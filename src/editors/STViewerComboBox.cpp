/*
 * Shows a stored number as the list item that stands for it, and writes the number of a picked
 * item back. A pick goes through updateData into the cell, then to the model, and a write is
 * requested only if the model push succeeds. In the other direction, idle events compare the model
 * with the shown item and refresh when they differ.
 */
#include "editors/STViewerComboBox.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "editors/ConditionEvaluator.h"
#include "editors/UserDialogTemplate.h"

#include <wx/toplevel.h>

STViewerComboBox::STViewerComboBox(wxWindow* parent, ConditionEvaluator* dialog, wxWindowID id,
                                   const wxString& value, const wxPoint& position, const wxSize& size,
                                   const wxArrayString& choices, long style)
    : wxComboBox(parent, id, value, position, size, choices, style), m_dialog(dialog)
{
    Bind(wxEVT_COMBOBOX, &STViewerComboBox::OnSelect, this);
    Bind(wxEVT_IDLE, &STViewerComboBox::OnIdle, this);
}

STViewerComboBox::~STViewerComboBox()
{
    unregister();
}

void STViewerComboBox::addItem(const wxString& text, int value)
{
    const int at = Append(text);
    if (at >= 0) {
        // Keeps m_values in step with the list positions. After two choices given to the
        // constructor, the first addItem lands at 2 and the entries 0 and 1 are filled with 0.
        m_values.resize(at + 1, 0);
        m_values[at] = value;
    }
}

bool STViewerComboBox::itemValue(int item, int* value) const
{
    // The sign is tested before the cast; the -1 of an empty selection would otherwise become a
    // huge index.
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
        // The lock covers only the read, so selecting the item and evaluating conditions run
        // without it.
        auto lock = lockCells();
        stored = getCells()[0];
    }
    for (unsigned i = 0; i < GetCount(); ++i) {
        int v = 0;
        if (!itemValue(static_cast<int>(i), &v)) {
            Logger::log(Logger::WARNING, "STViewerComboBox::updateGUI() -> %s : wrong value", getName());
            continue;
        }
        // Exact comparison: a stored 2.5 matches no item, and of two items with the same value the
        // first is shown.
        if (v == stored) {
            SetSelection(static_cast<int>(i));
            // SetSelection raises no selection event, so the conditions have to be evaluated
            // explicitly.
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
    // Without a valid item the cell keeps its number.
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
    event.Skip();
    auto* frame = dynamic_cast<UserDialogTemplate*>(wxGetTopLevelParent(this));
    if (frame != nullptr && frame->asksBeforeSending()) {
        // Over pages not read, a pick is written as Write writes: after
        // the question, once the pick has settled; Cancel shows the stored
        // item again.
        CallAfter([this, frame] {
            if (frame->confirmWrite()) {
                commitPick();
            } else {
                refresh();
            }
        });
        return;
    }
    commitPick();
}

void STViewerComboBox::commitPick()
{
    updateData();
    if (pushToModel()) {
        requestWrite();
    }
}

// Returns true only when it refreshed. With item 1 shown and 2 stored it refreshes if some item
// stands for 2; a stored 7 without an item returns false, so idle events do not repeat a refresh
// that cannot match.
bool STViewerComboBox::followStore()
{
    int shown = 0;
    double stored = 0.0;
    // The model guards its bytes itself: no wait for the manager here.
    if (getModel() == nullptr || !itemValue(GetSelection(), &shown) || !getModel()->getValue(getName(), &stored)
        || stored == shown) {
        return false;
    }
    // Bits no item stands for stay as they are shown (updateGUI logs them).
    for (unsigned i = 0; i < GetCount(); ++i) {
        int v = 0;
        if (itemValue(static_cast<int>(i), &v) && v == stored) {
            refresh();
            return true;
        }
    }
    return false;
}

void STViewerComboBox::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!IsBeingDeleted()) {
        followStore();
    }
}
