#pragma once

#include "core/STDataViewerBase.h"

#include <wx/textctrl.h>

// A text field showing and editing one stored value (cell 0 of a scalar,
// the first element of an array). Only a text the tuner changed counts as
// an edit: a field whose text is still the one it shows writes nothing,
// whatever the page model holds meanwhile. A changed text counts only when
// it is wholly a finite decimal number; one the constant cannot take (out
// of its limits or of what its byte holds) is refused with a box, anything
// else puts the stored value back. A changed value goes into the page
// model and is queued for the store when the field loses the focus; the
// field then shows the value the store keeps (the step nearest to the
// typed one), in red until the store has it.
//
// The field follows the store: when the byte it shows changes elsewhere
// (another window, a read), it shows the new value, or, while it holds a
// typed text, marks itself stale until that text is taken or given up; a
// read never replaces a typed text, it marks it stale. The focus leaving
// for its window's close question, or for the Close and Refresh buttons,
// takes nothing: the typed text stays for the close's answer or the read.
class STViewerTextCtrl : public wxTextCtrl, public STDataViewerBase
{
public:
    STViewerTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTextCtrlNameStr);
    ~STViewerTextCtrl() override;

    // Digits shown after the point, 0 to 10 (more when bindSymbol finds
    // the symbol's steps need them).
    void setDigits(int digits);
    const wxString& getFormat() const { return m_format; }
    // Sets the symbol and the tooltip that shows its limits, and shows
    // as many digits as tell the symbol's values apart.
    void bindSymbol(const Symbol& symbol);

    // A read: a typed text stays, marked stale; otherwise as the base.
    void refresh() override;
    void updateGUI() override;
    // The shown number into the cell; a text that does not count leaves
    // the cell as it was.
    void updateData() override;
    void enable(bool on) override;

    // The text when it counts as a value (above); otherwise the stored
    // value is shown again, a warning with the limits is logged and, for a
    // typed number the constant cannot take, a box says why; false.
    bool acceptText(double* value);
    // Handles a focus loss: true when a changed value was queued.
    virtual bool commitText();
    // The field's value into the store whatever it holds (Write and Burn):
    // a typed text that counts, else the stored value the field shows;
    // false when the text does not count or the store refused it.
    bool storeText();
    // A text that counts and differs from what the store keeps: typed and
    // not taken yet.
    bool hasUntakenText();
    void pendingChanged() override;

    // The text the field showed for the stored value.
    const wxString& shownText() const { return m_shownText; }
    // The store changed under a typed text.
    bool isStale() const { return m_stale; }
    // Brings the field up to the store (done on idle): true when the byte
    // it shows had changed.
    bool followStore();

protected:
    // The cell the field shows.
    virtual int cellKey() const { return 0; }
    // After the shown text or the cell changed.
    virtual void shownChanged() {}
    // The page model's value of the field's cell (under the manager's lock).
    bool modelValue(double* value);
    // The byte the page model holds for the field's cell; -1 for none.
    int modelByte();
    // The value the store keeps for a typed one.
    double heldValue(double typed) const;
    // The cell and the text from the model's value.
    void showModelValue();
    // Tells the tuner why the store refused the edit, once the focus has
    // settled.
    void onRefused(const wxString& why) override;

private:
    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);
    bool typed() const { return GetValue() != m_shownText; }
    void markStale(bool stale);
    // Whether a focus loss to focus takes the typed text.
    bool commitsOnFocusLoss(const wxWindow* focus);

    wxString m_format;
    int m_digits = 0;
    wxString m_shownText;
    // The byte of the shown value; -1 before the first show.
    int m_shownByte = -1;
    bool m_stale = false;
    // A read came while the field held a typed text.
    bool m_readUnderText = false;
    // The stored value the stale tooltip gives.
    wxString m_staleText;
    wxString m_toolTip;
};
