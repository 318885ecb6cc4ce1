#include "widgets/QuorFlagWidget.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "core/RTDataMgrBase.h"
#include "description/QuorFlagConfigHelper.h"
#include "widgets/QuorWidgetBase.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>

QuorFlagWidget::QuorFlagWidget(wxWindow* parent, wxWindowID id, const wxString& flagName, int x,
                               int y, int w, long style, bool fullMenu)
    : m_isFullMenu(fullMenu)
{
    const wxSize size(w, w / 4);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxPoint(x, y), size, style, wxDefaultValidator, "Viewer");
    Hide();
    SetInitialSize(size);

    m_label = new wxStaticTextEx(this, wxID_ANY, wxEmptyString, wxPoint(0, 0),
                                 wxSize(std::max(0, w - 4), std::max(0, w / 4 - 4)),
                                 wxALIGN_CENTRE | wxST_NO_AUTORESIZE, "staticText");
    wxFont font = m_label->GetFont();
    font.SetPointSize(std::max(1, static_cast<int>(0.16 * w - 3.2)));
    m_label->SetFont(font);

    m_host = parent;
    m_flagDesc = QuorFlagConfigHelper::getFlagDescData();
    Logger::log(Logger::MESSAGE, "QuorFlagWidget::QuorFlagWidget desc 2%s", flagName);
    if (m_flagDesc != nullptr) {
        m_states = m_flagDesc->getFlagStates(flagName);
    }
    // The state for 0 is looked up (a flag without one warns now), but
    // like a gauge the flag opens showing no value until one comes.
    showValue(0);
    showNoValue();
    buildMenus();
    for (const auto& entry : m_flagIds) {
        if (entry.second == flagName) {
            m_flagMenu->Check(entry.first, true);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_nameMutex);
        m_flagName = flagName;
    }

    Bind(wxEVT_LEFT_DOWN, &QuorFlagWidget::OnMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &QuorFlagWidget::OnMouseDown, this);
    Bind(wxEVT_PAINT, &QuorFlagWidget::OnPaint, this);
}

QuorFlagWidget::~QuorFlagWidget()
{
    leaveManager();
    if (m_fullMenu != nullptr) {
        delete m_fullMenu; // takes the flag menu with it
    } else {
        delete m_flagMenu;
    }
}

void QuorFlagWidget::buildMenus()
{
    m_flagMenu = new wxMenu;
    if (m_flagDesc != nullptr) {
        for (const auto& flag : m_flagDesc->getFlags()) {
            if (flag.first.empty()) {
                continue; // a menu item needs a label
            }
            wxString text = flag.first;
            text.Replace("&", "&&");
            const int id = NewControlId();
            m_flagMenu->AppendRadioItem(id, text, wxEmptyString);
            m_flagIds[id] = flag.first;
            Bind(wxEVT_MENU, &QuorFlagWidget::OnFlagPick, this, id);
        }
    }
    // A menu that is another's submenu cannot pop up alone: the full menu
    // exists only where it is shown.
    if (m_isFullMenu) {
        m_fullMenu = new wxMenu;
        m_fullMenu->AppendSubMenu(m_flagMenu, "Change Gauge To");
        m_fullMenu->AppendSeparator();
        m_fullMenu->Append(QuorWidgetBase::closeWindowId(), "Close window");
        Bind(wxEVT_MENU, &QuorFlagWidget::OnCloseWindow, this, QuorWidgetBase::closeWindowId());
    }
}

wxString QuorFlagWidget::getFlagName() const
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    return m_flagName;
}

void QuorFlagWidget::refresh(RTDataValueMap& values)
{
    const auto it = values.find(getFlagName());
    if (it != values.end()) {
        SetValue(it->second);
    }
}

void QuorFlagWidget::addRequests(RTDataValueMap& values)
{
    const wxString name = getFlagName();
    if (values.find(name) == values.end()) {
        values[name] = 0.0;
    }
}

void QuorFlagWidget::SetValue(double value)
{
    m_handOff.hand(*this, Handed{value, false});
}

void QuorFlagWidget::clearValue()
{
    m_handOff.hand(*this, Handed{0.0, true});
}

void QuorFlagWidget::showNoValue()
{
    m_hasValue = false;
    // The next value shows its state, whatever was shown before.
    m_stateValue = -2;
    m_label->SetForegroundColour(wxNullColour);
    m_label->SetBackgroundColour(wxNullColour);
    SetBackgroundColour(wxNullColour);
    Refresh(false);
    // A flag without states has nothing to stand for.
    m_label->SetLabelText(m_states.empty() ? wxString() : wxString("---"));
}

void QuorFlagWidget::showValue(double value)
{
    // Not a number has no state; the label keeps the last one.
    if (std::isnan(value)) {
        return;
    }
    const int n = Math::toInt32(value);
    if (n == m_stateValue) {
        return;
    }
    m_stateValue = n;
    m_value = value;
    if (n == -1) {
        // What the input gives for a name it can neither decode nor compute.
        if (m_nameWarning) {
            m_nameWarning = false;
            wxMessageBox("Not found flag expression for \"" + getFlagName() + "\" !\nValue = -1",
                         "Error!", wxOK | wxICON_ERROR, nullptr);
        }
        return;
    }
    const auto it = m_states.find(n);
    if (it != m_states.end() && it->second != nullptr) {
        const QuorFlagStateDesc& state = *it->second;
        m_label->SetForegroundColour(state.getFgColor());
        m_label->SetBackgroundColour(state.getBgColor());
        SetBackgroundColour(state.getBgColor());
        Refresh(false);
        m_label->SetLabelText(state.getText());
        return;
    }
    if (m_stateWarning) {
        m_stateWarning = false;
        wxMessageBox("Not found descriptor", "Error!", wxOK | wxICON_ERROR, nullptr);
    }
}

void QuorFlagWidget::OnFlagPick(wxCommandEvent& event)
{
    const auto it = m_flagIds.find(event.GetId());
    if (it == m_flagIds.end()) {
        return;
    }
    m_flagMenu->Check(event.GetId(), true);
    {
        std::lock_guard<std::mutex> lock(m_nameMutex);
        m_flagName = it->second;
    }
    m_states = m_flagDesc != nullptr ? m_flagDesc->getFlagStates(it->second)
                                     : QuorFlagDescData::StateMap();
    // The manager is called with the widget's lock released: its update
    // pass holds the manager's lock while it reads the name.
    if (m_rtDataMgr != nullptr && isRegistered()) {
        m_rtDataMgr->setDirty();
    }
    // The new flag's state for 0 shows at once, even when the old flag's
    // last value was 0 too.
    m_stateValue = -2;
    showValue(0);
    if (!m_hasValue) {
        // Nothing feeds it: no state stands for a value.
        showNoValue();
    }
    if (GetParent() != nullptr) {
        GetParent()->Refresh(false);
    }
}

void QuorFlagWidget::OnMouseDown(wxMouseEvent& event)
{
    wxMenu* menu = m_fullMenu != nullptr ? m_fullMenu : m_flagMenu;
    QuorWidgetBase::popup(*this, *menu, event.GetPosition());
}

void QuorFlagWidget::OnCloseWindow(wxCommandEvent&)
{
    if (m_rtDataMgr != nullptr) {
        m_rtDataMgr->removeViewer(this);
    }
    if (m_host != nullptr) {
        m_host->Close(true);
    }
}

void QuorFlagWidget::leaveManager()
{
    if (m_rtDataMgr != nullptr && isRegistered()) {
        m_rtDataMgr->removeViewer(this);
    }
}

wxRegion QuorFlagWidget::GetShape()
{
    const wxSize size = GetSize();
    return wxRegion(0, 0, size.GetWidth(), size.GetHeight());
}

void QuorFlagWidget::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void QuorFlagWidget::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
