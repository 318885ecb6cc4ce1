#pragma once

#include "core/GuiHandOff.h"
#include "core/RTDataViewerBase.h"
#include "description/MTConfigData.h"

#include <wx/arrstr.h>
#include <wx/control.h>
#include <wx/menu.h>
#include <wx/region.h>

#include <atomic>
#include <functional>
#include <unordered_map>
#include <vector>

class GaugeValueSelector;
class QUORGaugeDesc;

// Base of the widgets that show one live value in a gauge window: a window
// and a real-time viewer at once. It chooses which gauge description the
// widget shows (by symbol, position or the "Change Gauge To" menu), moves
// its host window with the mouse, and carries values from the consumer
// thread to the window: only the latest value is kept, and at most one
// call to show it waits in the GUI queue, so a fast unit never floods it.
class QuorWidgetBase : public wxControl, public RTDataViewerBase
{
public:
    using GaugeDescList = MTConfigData::GaugeList;
    // Pops a menu up; tests replace it, since a real popup runs its own loop.
    using PopupHandler = std::function<void(wxWindow& window, wxMenu& menu, const wxPoint& at)>;

    // A derived widget that uses this form calls CreateWidget itself.
    QuorWidgetBase();
    QuorWidgetBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& typeName, const GaugeDescList* gaugeDescs);
    ~QuorWidgetBase() override;

    // Creates the hidden control with its menus and reads the graphics
    // quality setting.
    bool CreateWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& typeName, const GaugeDescList* gaugeDescs);

    // The widget's outline in its own coordinates (hit test, host shape).
    virtual wxRegion GetShape() = 0;
    // Where a left press resizes the host (only when resizing is on).
    virtual wxRegion GetBorderRegion() = 0;
    // Lays out and redraws for the current description and size.
    virtual void ApplyGaugeDesc() = 0;
    // Draws the static face for a size.
    virtual void CreateFaceBitmap(const wxSize& size) = 0;
    // The description at that position of the enabled menu entries;
    // positions outside them are ignored.
    void SetValueIdx(int position) override;
    void addRequests(RTDataValueMap& values) override;
    void refresh(RTDataValueMap& values) override;
    // Any thread: keeps the value as the latest and has the GUI thread
    // show it (at once when called on the GUI thread).
    void SetValue(double value) override;
    // Any thread, as SetValue: the widget shows that no value comes.
    void clearValue() override;
    // Whether a value is shown (false at start and after clearValue).
    bool hasValue() const { return m_hasValue; }

    // An index beyond the list selects position 0.
    void selectGaugeDescByIndex(unsigned short index);
    // The first description with exactly that symbol, else position 0.
    void selectGaugeDescBySymbol(const wxString& name);
    // Empty without a description.
    wxString getSymbolName() const;
    void setGaugeDescs(const GaugeDescList* gaugeDescs);

    // Enables the menu entries whose symbol the current input knows.
    void updateGaugeMenu();
    void setMenuTitle(const wxString& title);
    void insertMenuItem(size_t position, int id, const wxString& text, const wxString& help,
                        wxItemKind kind);

    QUORGaugeDesc* getGaugeDesc() const { return m_gd.load(); }
    int getGaugeDescIndex() const { return m_defGaugeId; }
    unsigned char getQualityFactor() const { return m_qualityFactor; }
    const wxString& getTypeName() const { return m_typeName; }
    wxMenu* getPopupMenu() const { return m_popupMenu; }
    wxMenu* getGaugeMenu() const { return m_gaugeMenu; }
    const wxArrayString& getEnabledTitles() const { return m_enabledTitles; }
    const std::vector<int>& getEnabledIdx() const { return m_enabledIdx; }
    bool isShaped() const { return m_isShaped; }
    void setShaped(bool shaped) { m_isShaped = shaped; }
    GaugeValueSelector* getValueSelector() const { return m_valueSelector; }
    bool isResizable() const { return m_isResizable; }
    void setResizable(bool resizable) { m_isResizable = resizable; }

    // The units with " x <scale factor>" when the factor is not 1.
    static wxString unitsText(const QUORGaugeDesc& gd);

    // Null restores the window's own popup.
    static void setPopupHandler(PopupHandler handler);
    // Pops menu up at a point of window through the popup handler.
    static void popup(wxWindow& window, wxMenu& menu, const wxPoint& at);
    // The id of every widget's "Close window" entry.
    static wxWindowID closeWindowId();

protected:
    // The value steps of the widget (clamp, store, ask for a repaint), on
    // the GUI thread. A widget that takes the value sets m_hasValue.
    virtual void applyValue(double value) = 0;
    // Back to the face of a widget before its first value, on the GUI
    // thread; m_hasValue is already clear.
    virtual void showNoValue() {}
    // Leaves the real-time data manager. The most derived destructor calls
    // it first, so no refresh can reach a half-destroyed widget.
    void leaveManager();
    // value limited to the description's range (NaN stays NaN).
    static double clampToScale(const QUORGaugeDesc& gd, double value);
    // The description's format applied to value; a format that is not one
    // floating conversion gives way to "%.0f", with a warning.
    static wxString formatValue(const QUORGaugeDesc& gd, double value);
    // value formatted with format, the same way; prefix comes before it.
    static wxString formatValue(const wxString& format, double value,
                                const wxString& prefix = wxString());

    wxArrayString m_enabledTitles;
    std::vector<int> m_enabledIdx;
    int m_defGaugeId = 0;
    // Switched on the GUI thread, read by the consumer.
    std::atomic<QUORGaugeDesc*> m_gd{nullptr};
    bool m_isShaped = false;
    // A value has been shown since the start or the last clearValue (GUI
    // thread).
    bool m_hasValue = false;
    GaugeValueSelector* m_valueSelector = nullptr;
    const GaugeDescList* m_gaugeDescA = nullptr;
    std::unordered_map<int, int> m_menuIdMap;
    unsigned char m_qualityFactor = 1;
    bool m_isResizable = false;
    bool m_isMouseResize = false;
    wxString m_typeName;
    wxPoint m_lastMousePos;
    wxMenu* m_popupMenu = nullptr;
    wxMenu* m_gaugeMenu = nullptr;
    wxWindow* m_host = nullptr;
    wxPoint m_grabOffset;

private:
    void buildPopupMenu();
    void deleteMenus();
    // Selects position i, rebuilds its labels, marks the requests dirty and
    // applies it.
    void switchTo(int position);

    void OnCloseWindow(wxCommandEvent& event);
    void OnGaugeMenu(wxCommandEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseRightClick(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnChar(wxKeyEvent& event);

    // What the consumer hands the window: a value, or none at all.
    struct Handed
    {
        double value = 0.0;
        bool none = false;
    };
    GuiHandOff<Handed> m_handOff{[this](const Handed& handed) {
        if (!handed.none) {
            applyValue(handed.value);
        } else if (m_hasValue) {
            m_hasValue = false;
            showNoValue();
        }
    }};

    wxDECLARE_EVENT_TABLE();
};
