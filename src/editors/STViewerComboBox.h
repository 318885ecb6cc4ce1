#pragma once

#include "core/STDataViewerBase.h"

#include <wx/combobox.h>

#include <vector>

class ConditionEvaluator;

// A read-only combo box showing and editing one bit field: each item
// carries the raw field value it stands for. Picking an item stores it in
// the page model and queues it for the unit at once. When the field's bits
// change elsewhere (another window, a read) it shows the new item.
class STViewerComboBox : public wxComboBox, public STDataViewerBase
{
public:
    STViewerComboBox(wxWindow* parent, ConditionEvaluator* dialog, wxWindowID id,
                     const wxString& value = wxEmptyString, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, const wxArrayString& choices = wxArrayString(),
                     long style = wxCB_READONLY);
    ~STViewerComboBox() override;

    void addItem(const wxString& text, int value);
    // The raw value the item carries; false for none.
    bool itemValue(int item, int* value) const;

    void updateGUI() override;
    void updateData() override;
    void enable(bool on) override;

    // Brings the selection up to the store (done on idle): true when the
    // bits it shows had changed.
    bool followStore();

private:
    void OnSelect(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);
    // The picked item into the store.
    void commitPick();

    ConditionEvaluator* m_dialog;
    std::vector<int> m_values;
};
