/*
 * Keeps a text field in step with one stored value. updateGUI records the text and the byte it
 * shows; a text that differs from the recorded one is an edit, and a model byte that differs from
 * the recorded one is a change made elsewhere. On focus loss commitText checks the edit and
 * storeText puts it into the cell, pushes it to the model, requests the write and shows the
 * model's value again. On idle followStore either shows the new value or marks the typed text
 * stale.
 */
#include "editors/STViewerTextCtrl.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "description/ValueRules.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"
#include "editors/RefusalNotice.h"
#include "editors/UserDialogTemplate.h"
#include "editors/ValueSteps.h"

#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The fill of a field whose typed text was made over an older value.
const wxColour STALE_FILL(255, 230, 160);

} // namespace

STViewerTextCtrl::STViewerTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                   const wxPoint& position, const wxSize& size, long style,
                                   const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, position, size, style, validator, name)
{
    Bind(wxEVT_KILL_FOCUS, &STViewerTextCtrl::OnKillFocus, this);
    Bind(wxEVT_IDLE, &STViewerTextCtrl::OnIdle, this);
}

STViewerTextCtrl::~STViewerTextCtrl()
{
    // Called here because after this destructor ends, virtual calls no longer reach the overrides
    // of this class.
    unregister();
}

void STViewerTextCtrl::setDigits(int digits)
{
    m_digits = std::clamp(digits, 0, ValueSteps::MAX_DIGITS);
    // Two digits give the format "%.2f".
    m_format = wxString::Format("%%.%if", m_digits);
}

void STViewerTextCtrl::bindSymbol(const Symbol& symbol)
{
    setSymbol(symbol);
    // The digits set so far go into the choice; a later setDigits call replaces the result.
    setDigits(ValueSteps(symbol).digits(m_digits));
    const EditableRange range(symbol);
    // Trim drops the space left at the end when the symbol has no units.
    m_toolTip = wxString::Format("%s: %s to %s %s", symbol.getName(), NumberText::format("%g", range.lo()),
                                 NumberText::format("%g", range.hi()), symbol.getUnits())
                    .Trim();
    SetToolTip(m_toolTip);
}

void STViewerTextCtrl::refresh()
{
    // Before the first show the recorded text is empty, so a differing text would not yet mean an
    // edit; the byte test rules that out.
    if (m_shownByte >= 0 && typed()) {
        {
            auto lock = lockCells();
            if (getModel() != nullptr) {
                getModel()->getArray(getName(), getCells());
            }
        }
        // The read may bring the same byte as before, which followStore would not see as a change;
        // the flag makes it mark the text stale all the same.
        m_readUnderText = true;
        followStore();
        return;
    }
    STDataViewerBase::refresh();
}

void STViewerTextCtrl::updateGUI()
{
    double v = 0.0;
    {
        auto lock = lockCells();
        // A key missing from the map is added with 0, and the field then shows 0.
        v = getCells()[cellKey()];
    }
    // ChangeValue, unlike SetValue, sends no text event, so showing a value does not look like
    // typing to a handler.
    ChangeValue(NumberText::format(m_format.empty() ? wxString("%f") : m_format, v));
    // Read back from the control, so that typed() compares with exactly what the control holds.
    m_shownText = GetValue();
    m_shownByte = ValueRules::byteFromValue(v, getSymbol());
    m_readUnderText = false;
    markStale(false);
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
    const wxString text = GetValue();
    const bool number = NumberText::parse(text, value);
    if (number && range.contains(*value)) {
        return true;
    }
    Logger::log(Logger::WARNING, "%s: \"%s\" is not a number from %g to %g; the stored value stays", getName(),
                text, range.lo(), range.hi());
    // A number the tuner typed is refused aloud; a text that is no number
    // only goes back.
    const bool refused = number && typed();
    // Replaces the text, after which typed() is false; that is why the refusal was decided before
    // this call and the message uses the copy of the text.
    showModelValue();
    if (refused) {
        const wxString who = GetName() == getName() ? getName() : GetName() + " (" + getName() + ")";
        RefusalNotice::tell(this, wxString::Format("%s: %s cannot be stored; it takes values from %s to %s %s",
                                                   who, text, NumberText::format("%g", range.lo()),
                                                   NumberText::format("%g", range.hi()), getSymbol().getUnits())
                                      .Trim());
    }
    return false;
}

bool STViewerTextCtrl::modelValue(double* value)
{
    // showModelValue calls this while it holds the lock itself, so the same thread must be able to
    // take it twice.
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

int STViewerTextCtrl::modelByte()
{
    // The model guards its bytes itself: no wait for the manager here.
    return getModel() != nullptr ? getModel()->getRawCell(getName(), static_cast<size_t>(std::max(cellKey(), 0)))
                                 : -1;
}

double STViewerTextCtrl::heldValue(double typed) const
{
    double held = typed;
    ValueSteps(getSymbol()).held(typed, EditableRange(getSymbol()), &held);
    return held;
}

// When the model has no value for the cell, the cell map keeps what it had and that is shown.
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

bool STViewerTextCtrl::followStore()
{
    if (m_shownByte < 0) {
        return false;
    }
    const int byte = modelByte();
    // A negative byte means the model has none to compare, which is not a change.
    const bool changed = byte >= 0 && byte != m_shownByte;
    // The recorded byte stays as it is while a text is typed. Shown 10 and stored 12 marks the
    // text stale; if the store goes back to 10, the mark goes too, unless a read came in between.
    if (typed()) {
        markStale(changed || m_readUnderText);
        return changed;
    }
    m_readUnderText = false;
    if (!changed) {
        markStale(false);
        return false;
    }
    showModelValue();
    return true;
}

void STViewerTextCtrl::markStale(bool stale)
{
    // The tooltip gives the latest stored value, not the first.
    double stored = 0.0;
    const wxString storedText = stale && modelValue(&stored)
                                    ? NumberText::format(m_format.empty() ? wxString("%f") : m_format, stored)
                                    : wxString();
    // Runs on idle, so it leaves early when neither the mark nor the stored text changed, which
    // saves a repaint each time.
    if (m_stale == stale && m_staleText == storedText) {
        return;
    }
    if (m_stale != stale) {
        SetBackgroundColour(stale ? STALE_FILL : wxNullColour);
    }
    m_stale = stale;
    m_staleText = storedText;
    if (!storedText.empty()) {
        SetToolTip(m_toolTip + "\nStored meanwhile: " + storedText);
    } else if (!m_toolTip.empty()) {
        SetToolTip(m_toolTip);
    }
    Refresh();
}

bool STViewerTextCtrl::commitText()
{
    if (!typed()) {
        // The text shows the stored value: nothing to write. A field left
        // behind by a change elsewhere shows the store again.
        followStore();
        return false;
    }
    double value = 0.0;
    if (!acceptText(&value)) {
        return false;
    }
    // A value the store keeps as it is kept now is no change; the field
    // shows the stored value.
    const int byte = modelByte();
    // With steps of 0.5, a typed 3.1 over a stored 3.0 is held as 3.0: the byte is the same, so
    // the field goes back to 3.0 and no write is queued.
    if (byte >= 0 && ValueRules::byteFromValue(heldValue(value), getSymbol()) == byte) {
        showModelValue();
        return false;
    }
    return storeText();
}

// Parses the text itself instead of calling acceptText, which would put the stored value back and
// show a box; asking here changes nothing in the field.
bool STViewerTextCtrl::hasUntakenText()
{
    double value = 0.0;
    const int byte = modelByte();
    return typed() && NumberText::parse(GetValue(), &value) && EditableRange(getSymbol()).contains(value)
           && byte >= 0 && ValueRules::byteFromValue(heldValue(value), getSymbol()) != byte;
}

bool STViewerTextCtrl::storeText()
{
    double value = 0.0;
    // A field that has not shown a value yet has no byte to store, so its text is checked like a
    // typed one.
    if (!typed() && m_shownByte >= 0) {
        // The stored value the field shows, as the byte it came from (not
        // a rounding of its text); the store's own when it changed meanwhile.
        followStore();
        const Symbol& s = getSymbol();
        value = ValueRules::valueFromRaw(ValueRules::rawFromByte(static_cast<unsigned char>(m_shownByte),
                                                                 ValueRules::isSignedByte(s)),
                                         s.getScale(), s.getTranslate());
    } else {
        double typedValue = 0.0;
        if (!acceptText(&typedValue)) {
            return false;
        }
        value = heldValue(typedValue);
    }
    {
        auto lock = lockCells();
        getCells().clear();
        getCells()[cellKey()] = value;
    }
    if (!pushToModel()) {
        return false;
    }
    requestWrite();
    // Ends the edit: the recorded text and byte are now the model's, so typed() is false and the
    // next idle finds no change.
    showModelValue();
    return true;
}

void STViewerTextCtrl::pendingChanged()
{
    SetForegroundColour(hasPending() ? *wxRED : wxNullColour);
    Refresh();
}

bool STViewerTextCtrl::commitsOnFocusLoss(const wxWindow* focus)
{
    if (IsBeingDeleted()) {
        return false;
    }
    const auto* frame = dynamic_cast<const UserDialogTemplate*>(wxGetTopLevelParent(this));
    // A field outside such a dialog takes its text on each focus loss.
    return frame == nullptr || !frame->keepsTypedTexts(focus);
}

void STViewerTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    if (!commitsOnFocusLoss(event.GetWindow())) {
        return;
    }
    auto* frame = dynamic_cast<UserDialogTemplate*>(wxGetTopLevelParent(this));
    if (frame == nullptr || !frame->asksBeforeSending() || !hasUntakenText()) {
        commitText();
        return;
    }
    // Over pages not read, the text is taken as Write takes it: after the
    // question, asked once the focus has settled; Cancel keeps it typed.
    CallAfter([this, frame] {
        // Tested again because the text may have been taken or given up, or the frame closed,
        // since the call was queued. The question comes last, so it is asked only when there is a
        // text to take.
        if (hasUntakenText() && !frame->IsBeingDeleted() && frame->confirmWrite()) {
            commitText();
        }
    });
}

void STViewerTextCtrl::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!IsBeingDeleted()) {
        followStore();
    }
}

void STViewerTextCtrl::onRefused(const wxString& why)
{
    RefusalNotice::tell(this, why);
}
