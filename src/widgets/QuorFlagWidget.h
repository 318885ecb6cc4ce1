#pragma once

#include "core/GuiHandOff.h"
#include "core/RTDataViewerBase.h"
#include "description/QuorFlagDescData.h"

#include <wx/control.h>
#include <wx/menu.h>
#include <wx/region.h>

#include <map>
#include <mutex>

class wxStaticTextEx;

// A small coloured label showing the state of one flag channel: the live
// value, truncated to an integer, picks the flag's state from the flag
// descriptions, whose text and colours the label takes. A click opens the
// flag menu (with "Close window" beside it on gauge screens) to show
// another flag. Values arrive on the consumer thread and are shown on the
// GUI thread, latest first.
class QuorFlagWidget : public wxControl, public RTDataViewerBase
{
public:
    // w × w/4 pixels, hidden; fullMenu adds "Close window" to the menu.
    QuorFlagWidget(wxWindow* parent, wxWindowID id, const wxString& flagName, int x, int y, int w,
                   long style, bool fullMenu);
    ~QuorFlagWidget() override;

    // Any thread.
    void SetValue(double value) override;
    void refresh(RTDataValueMap& values) override;
    void addRequests(RTDataValueMap& values) override;
    void SetValueIdx(int) override {}
    // Any thread, as SetValue: no input feeds the flag, which shows "---"
    // on the window's colours until its next value.
    void clearValue() override;
    // Whether a value is shown (false after clearValue).
    bool hasValue() const { return m_hasValue; }

    wxRegion GetShape();
    // Paints the widget's own area in the state's back colour; the label
    // paints itself.
    void Render(wxDC& dc);

    wxString getFlagName() const;
    wxStaticTextEx* label() const { return m_label; }
    wxMenu* flagMenu() const { return m_flagMenu; }
    // Null unless built with the full menu.
    wxMenu* fullMenu() const { return m_fullMenu; }
    int shownStateValue() const { return m_stateValue; }

private:
    void showValue(double value);
    void showNoValue();
    void buildMenus();
    void leaveManager();

    void OnMouseDown(wxMouseEvent& event);
    void OnFlagPick(wxCommandEvent& event);
    void OnCloseWindow(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    QuorFlagDescData* m_flagDesc = nullptr;
    wxWindow* m_host = nullptr;
    wxMenu* m_flagMenu = nullptr;
    wxMenu* m_fullMenu = nullptr;
    wxStaticTextEx* m_label = nullptr;
    bool m_isFullMenu = false;
    QuorFlagDescData::StateMap m_states;
    // Changed on the GUI thread, read by the consumer.
    mutable std::mutex m_nameMutex;
    wxString m_flagName;
    bool m_nameWarning = true;
    bool m_stateWarning = true;
    int m_stateValue = -2;
    bool m_hasValue = false;
    // Menu item id -> flag name.
    std::map<int, wxString> m_flagIds;
    // What the consumer hands the window: a value, or none at all.
    struct Handed
    {
        double value = 0.0;
        bool none = false;
    };
    GuiHandOff<Handed> m_handOff{[this](const Handed& handed) {
        if (handed.none) {
            showNoValue();
        } else {
            m_hasValue = true;
            showValue(handed.value);
        }
    }};
};
