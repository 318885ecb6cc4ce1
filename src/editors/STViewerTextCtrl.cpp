#include "editors/STViewerTextCtrl.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"

#include <wx/msgdlg.h>

#include <algorithm>

STViewerTextCtrl::STViewerTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                   const wxPoint& position, const wxSize& size, long style,
                                   const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, position, size, style, validator, name)
{
    Bind(wxEVT_KILL_FOCUS, &STViewerTextCtrl::OnKillFocus, this);
}

STViewerTextCtrl::~STViewerTextCtrl()
{
    unregister();
}

void STViewerTextCtrl::setDigits(int digits)
{
    m_format = wxString::Format("%%.%if", std::clamp(digits, 0, 10));
}

void STViewerTextCtrl::bindSymbol(const Symbol& symbol)
{
    setSymbol(symbol);
    const EditableRange range(symbol);
    SetToolTip(wxString::Format("%s: %s to %s %s", symbol.getName(), NumberText::format("%g", range.lo()),
                                NumberText::format("%g", range.hi()), symbol.getUnits())
                   .Trim());
}

void STViewerTextCtrl::updateGUI()
{
    double v = 0.0;
    {
        auto lock = lockCells();
        v = getCells()[cellKey()];
    }
    ChangeValue(NumberText::format(m_format.empty() ? wxString("%f") : m_format, v));
    shownChanged();
}

void STViewerTextCtrl::updateData()
{
    double v = 0.0;
    if (!NumberText::parse(GetValue(), &v)) {
        return;
    }
    {
        auto lock = lockCells();
        getCells().clear();
        getCells()[cellKey()] = v;
    }
    shownChanged();
}

void STViewerTextCtrl::enable(bool on)
{
    Enable(on);
}

bool STViewerTextCtrl::acceptText(double* value)
{
    const EditableRange range(getSymbol());
    if (NumberText::parse(GetValue(), value) && range.contains(*value)) {
        return true;
    }
    Logger::log(Logger::WARNING, "%s: \"%s\" is not a number from %g to %g; the stored value stays",
                getName(), GetValue(), range.lo(), range.hi());
    {
        // The page model's value, not a cell the unit's back end emptied.
        double stored = 0.0;
        auto lock = lockCells();
        if (modelValue(&stored)) {
            getCells()[cellKey()] = stored;
        }
    }
    updateGUI();
    return false;
}

bool STViewerTextCtrl::modelValue(double* value)
{
    auto lock = lockCells();
    if (getModel() == nullptr) {
        return false;
    }
    STDataCellMap cells;
    getModel()->getArray(getName(), cells);
    const auto it = cells.find(cellKey());
    if (it == cells.end()) {
        return false;
    }
    *value = it->second;
    return true;
}

bool STViewerTextCtrl::commitText()
{
    double typed = 0.0;
    if (!acceptText(&typed)) {
        return false;
    }
    double stored = 0.0;
    if (modelValue(&stored)) {
        // The stored value as the field shows it counts as unchanged too.
        double shown = 0.0;
        if (typed == stored ||
            (NumberText::parse(NumberText::format(m_format, stored), &shown) && typed == shown)) {
            return false;
        }
    }
    updateData();
    if (!pushToModel()) {
        return false;
    }
    requestWrite();
    return true;
}

void STViewerTextCtrl::OnKillFocus(wxFocusEvent&)
{
    commitText();
}

void STViewerTextCtrl::onRefused(const wxString& why)
{
    CallAfter([why] { wxMessageBox(why, "Error", wxOK | wxICON_ERROR, nullptr); });
}
