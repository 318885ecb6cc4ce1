#include "editors/STViewerTextCtrl.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "description/ValueRules.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"
#include "editors/RefusalNotice.h"
#include "editors/ValueSteps.h"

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
    m_digits = std::clamp(digits, 0, ValueSteps::MAX_DIGITS);
    m_format = wxString::Format("%%.%if", m_digits);
}

void STViewerTextCtrl::bindSymbol(const Symbol& symbol)
{
    setSymbol(symbol);
    setDigits(ValueSteps(symbol).digits(m_digits));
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

double STViewerTextCtrl::heldValue(double typed) const
{
    double held = typed;
    ValueSteps(getSymbol()).held(typed, EditableRange(getSymbol()), &held);
    return held;
}

void STViewerTextCtrl::showModelValue()
{
    double stored = 0.0;
    {
        auto lock = lockCells();
        if (modelValue(&stored)) {
            getCells()[cellKey()] = stored;
        }
    }
    updateGUI();
}

bool STViewerTextCtrl::commitText()
{
    double typed = 0.0;
    if (!acceptText(&typed)) {
        return false;
    }
    double stored = 0.0;
    const Symbol& s = getSymbol();
    // A value the store keeps as it is kept now is no change; the field
    // shows the stored value.
    if (modelValue(&stored)
        && ValueRules::rawFromValue(heldValue(typed), s.getScale(), s.getTranslate())
               == ValueRules::rawFromValue(stored, s.getScale(), s.getTranslate())) {
        showModelValue();
        return false;
    }
    return storeText();
}

bool STViewerTextCtrl::hasUntakenText()
{
    double typed = 0.0;
    double stored = 0.0;
    const Symbol& s = getSymbol();
    return NumberText::parse(GetValue(), &typed) && EditableRange(s).contains(typed) && modelValue(&stored)
           && ValueRules::rawFromValue(heldValue(typed), s.getScale(), s.getTranslate())
                  != ValueRules::rawFromValue(stored, s.getScale(), s.getTranslate());
}

bool STViewerTextCtrl::storeText()
{
    double typed = 0.0;
    if (!acceptText(&typed)) {
        return false;
    }
    {
        auto lock = lockCells();
        getCells().clear();
        getCells()[cellKey()] = heldValue(typed);
    }
    if (!pushToModel()) {
        return false;
    }
    requestWrite();
    showModelValue();
    return true;
}

void STViewerTextCtrl::pendingChanged()
{
    SetForegroundColour(hasPending() ? *wxRED : wxNullColour);
    Refresh();
}

void STViewerTextCtrl::OnKillFocus(wxFocusEvent&)
{
    commitText();
}

void STViewerTextCtrl::onRefused(const wxString& why)
{
    RefusalNotice::tell(this, why);
}
