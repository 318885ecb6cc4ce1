#pragma once

#include "screens/ItemWindow.h"
#include "widgets/PlaceKeeper.h"

#include <wx/frame.h>
#include <wx/region.h>

#include <map>

class QuorDeskController;
class QuorWidgetBase;
class RTDataLogWriter;
class RTDataMgrFacade;
class RestoredFlagBase;
class STDataMgrFacade;
class WindowRegBase;
class wxMenu;

// The black, shaped top-level window in which live widgets stand on the
// desktop. Single-widget mode: one value widget fills the window, which
// takes its size and outline (a needle gauge's window is a circle).
// Multi-widget mode: a screen with value widgets, flags, icons, a logger,
// a state line and table editors at their places; its outline is the union
// of the outlines of the value widgets and flags.
//
// A double-click switches the outline off and on. Presses and releases
// that reach the window, also those a widget passes on from outside its
// own outline, go to the first icon whose rectangle holds the point.
class GaugeFrameBase : public wxFrame, public ItemWindow
{
public:
    // Window id -> hosted child.
    using WidgetMap = std::map<int, wxWindow*>;

    // The style gets wxFRAME_SHAPED and wxBORDER_NONE added. The data
    // managers come from the controller, which may be null (then they are
    // set by hand).
    GaugeFrameBase(wxWindow* parent, wxWindowID id, QuorDeskController* controller, const wxString& title,
                   const wxPoint& pos, const wxSize& size, long style);
    // Takes the log writer off the real-time data manager and deletes it.
    ~GaugeFrameBase() override;

    void init() {}
    // The text log writer over the description's datalog columns, which a
    // logger of the window drives.
    void createLogWriter();

    void setRTDataMgr(RTDataMgrFacade* manager) { m_rtDataMgr = manager; }
    RTDataMgrFacade* getRTDataMgr() const { return m_rtDataMgr; }
    void setSTDataMgr(STDataMgrFacade* manager) { m_stDataMgr = manager; }
    STDataMgrFacade* getSTDataMgr() const { return m_stDataMgr; }
    void setWindowReg(WindowRegBase* registry) { m_windowReg = registry; }
    void setTaskBarIconApp(RestoredFlagBase* icon) { m_TaskBarIconApp = icon; }
    // Every child added from now on is entered there too (not owned).
    void setWidgetMap(WidgetMap* map) { m_widgetMap = map; }
    WidgetMap* getWidgetMap() const { return m_widgetMap; }
    // Handed to digital read-outs.
    void setAppPath(const wxString& path) { m_appPath = path; }
    // Set by the creator before the first AddWidget.
    void setSingleWidget(bool single) { m_singleWidget = single; }
    bool isSingleWidget() const { return m_singleWidget; }

    // A value widget ("QuorGauge", "ArcBar", "Digital", "Text", "Graph") on
    // symbol, registered with the real-time data manager. 0 (also for an
    // unknown type, which adds nothing), -1 without a manager.
    int AddWidget(const wxString& type, const wxString& symbol, int x, int y, int width, int height,
                  bool border);
    // The icon of that name from the icon table; 0, also for a name the
    // table lacks (nothing is added).
    int AddToolIcon(const wxString& name, const wxPoint& pos, wxMenu* screenMenu);
    // The text-log control for the kind "High", driving the window's log
    // writer; logging starts at once when startLogging is set. Always 0.
    int AddLoggerWidget(const wxString& kind, int x, int y, int size, bool startLogging, bool shown);
    // A flag widget of size × size/4 that joins the outline; -1 without a
    // real-time data manager.
    int AddFlagWidget(const wxString& flagName, int x, int y, int size);
    // A state line width × width/3. Always 0.
    int AddStateWidget(const wxString& name, int x, int y, int width, bool shown);
    // The ini table of that name, size × size, following the live operating
    // point; -1 without both data managers.
    int AddTableEditor(const wxString& tableName, const wxPoint& pos, int size);

    // Inserts an item into the main widget's popup menu.
    void addPopupMenuItem(int position, int id, const wxString& text, const wxString& help, wxItemKind kind);
    // Destroys every hosted child; the window keeps its last outline.
    void RemoveAll();

    void registerChild(int id, wxWindow* child);
    // Unites region, moved by (x, y), into the outline and applies it.
    void addToShape(const wxRegion& region, int x, int y);

    const WidgetMap& getChildren() const { return m_children; }
    const wxRegion& getShape() const { return m_shape; }
    bool isShapeRemoved() const { return m_shapeRemoved; }
    QuorWidgetBase* getMainWidget() const { return m_mainWidget; }
    RTDataLogWriter* getLogWriter() const { return m_logWriter; }
    QuorDeskController* getController() const { return m_controller; }

    void getItemGeometry(int& x, int& y, int& width) const override;

    void OnDoubleClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnChar(wxKeyEvent& event);

protected:
    // The program's own moves are places to keep (see PlaceKeeper).
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    // Sets the outline when the window is a shaped one (an empty region: no
    // outline); the platform's answer. Before the window first shows, the
    // outline waits for it.
    bool applyShape(const wxRegion& region);
    // Among other items a needle gauge keeps the square of its place.
    static void keepPlacedSize(QuorWidgetBase* widget, const wxSize& placed);
    // The outline of the window's one widget in window coordinates: a
    // needle gauge's face sits in its client area, inside its border.
    static wxRegion mainOutline(QuorWidgetBase* widget);
    void OnShow(wxShowEvent& event);
    void setResizeBorder(bool on);

    QuorDeskController* m_controller;
    PlaceKeeper m_placeKeeper;
    RTDataLogWriter* m_logWriter = nullptr;
    WindowRegBase* m_windowReg = nullptr;
    wxRegion m_shape;
    RTDataMgrFacade* m_rtDataMgr = nullptr;
    STDataMgrFacade* m_stDataMgr = nullptr;
    RestoredFlagBase* m_TaskBarIconApp = nullptr;
    WidgetMap m_children;
    WidgetMap* m_widgetMap = nullptr;
    wxString m_appPath;
    bool m_shapeRemoved = false;
    bool m_singleWidget = false;
    QuorWidgetBase* m_mainWidget = nullptr;
    // Single-widget mode: the widget's size as placed or last fitted by a
    // double-click; 0 before.
    int m_itemSize = 0;
    // The outline last asked for, and whether the platform window exists.
    wxRegion m_windowShape;
    bool m_realized = false;

    static constexpr int UNSHAPED = 32767;

    wxDECLARE_EVENT_TABLE();
};
