#pragma once

#include "app/MainFrameIds.h"
#include "projects/ProjectStore.h"
#include "widgets/PlaceKeeper.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class DeviceEvent;
class FrameLayoutHandler;
class GaugeGroupManager;
class MainPanel;
class MMCLogger;
class MultiGaugeGroupManager;
class QuorDeskController;
class QuorTaskBarIcon;
class RTDataMgrFacade;
class SFloodThread;
class SelectInputEvent;
class STDataMgrFacade;
class UnsentEditsAtQuit;
class UserDialogManager;
class WindowReg;
class wxMenu;
class wxMenuBar;
class wxTimer;
class wxTimerEvent;

// The main window. Its constructor builds the running system in a fixed
// order: menus, session, controller and workers, firmware panel, docking
// toolbars, status bar, gauge and ini menus, tray icon. Every close path
// shuts that system down in order before the window goes.
class MainFrame : public wxFrame
{
public:
    MainFrame(const wxString& caption, int x, int y, int width, int height);
    ~MainFrame() override;

    // Writes the window's position and size to gui.cfg.
    void saveLayout();
    // Stops the workers and the flood, closes logs and ports, unhooks
    // everything pushed on or connected to this window. Every close path
    // runs it before the window goes; later calls do nothing.
    void shutDown();

    void setAppPath(const wxString& path) { m_appPath = path; }
    const wxString& getAppPath() const { return m_appPath; }
    // Opens the serial settings window (modeless, centred) and returns the
    // stored ECU port name as it was before the user changes anything.
    wxString showSerialConfig();

    QuorDeskController* getController() const { return m_controller; }
    MainPanel* getMainPanel() const { return m_mainPanel; }
    RTDataMgrFacade* getRTDataMgr() const { return m_rtDataMgr; }
    STDataMgrFacade* getSTDataMgr() const { return m_stDataMgr; }
    wxMenu* getFileMenu() const { return m_fileMenu; }
    wxMenu* getViewMenu() const { return m_viewMenu; }
    wxMenu* getRealtimeGaugesMenu() const { return m_gaugesMenu; }
    wxMenu* getSelectInputMenu() const { return m_inputMenu; }
    const wxString& getVersion() const { return m_version; }
    const wxString& getStartDir() const { return m_cwd; }
    FrameLayoutHandler* getLayoutHandler() const { return m_layoutHandler; }
    WindowReg* getWindowReg() const { return m_windowReg; }
    GaugeGroupManager* getGaugeGroupManager() const { return m_gaugeGroupMgr; }
    MultiGaugeGroupManager* getScreenManager() const { return m_screenMgr; }
    QuorTaskBarIcon* getTaskBarIcon() const { return m_taskBarIcon; }
    SFloodThread* getSFloodThread() const { return m_sFloodThread; }

    // Window handlers.
    void OnClose(wxCloseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnDeviceEvent(DeviceEvent& event);
    // Whoever switched the input (a menu, a tool, an icon, a device
    // event), the "&Select Input" menu and the input-source tool show the
    // one in use.
    void OnSelectInputEvent(SelectInputEvent& event);
    void OnActivate(wxActivateEvent& event);

    // Commands: transfers, identity, help and settings windows.
    void OnFirmwareInfo(wxCommandEvent& event);
    void OnVerifyFirmware(wxCommandEvent& event);
    void OnUploadFirmware(wxCommandEvent& event);
    void OnVerifyConfig(wxCommandEvent& event);
    void OnUploadConfig(wxCommandEvent& event);
    void OnDownloadConfig(wxCommandEvent& event);
    void OnRawLogConverter(wxCommandEvent& event);
    void OnSerialPortConfig(wxCommandEvent& event);
    void OnProjectsParameterConfig(wxCommandEvent& event);
    void OnProjectsTorqueConfig(wxCommandEvent& event);
    void OnNewProjectWizard(wxCommandEvent& event);
    void OnShowProject(wxCommandEvent& event);
    void OnMenuState(wxCommandEvent& event);
    void OnSessionDialog(wxCommandEvent& event);
    void OnGoToState(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnWinceTest(wxCommandEvent& event);

    // Commands: logs, input source, "S" flood, memory card, gauges.
    void OnClearLog(wxCommandEvent& event);
    void OnResetLayout(wxCommandEvent& event);
    void OnAddGauge(wxCommandEvent& event);
    void OnSelectGaugeInput(wxCommandEvent& event);
    void OnSetOnline(wxCommandEvent& event);
    void OnSelectTuningIO(wxCommandEvent& event);
    void OnSFlood(wxCommandEvent& event);
    void OnMMCLog(wxCommandEvent& event);
    void OnConvertLastLog(wxCommandEvent& event);
    void OnOpenLastLog(wxCommandEvent& event);
    void OnLogAnalyze(wxCommandEvent& event);

    // Commands: tool windows.
    void OnRaceAnalyzer(wxCommandEvent& event);
    void OnGenerateTrigger(wxCommandEvent& event);
    void OnTriggerCalcTest(wxCommandEvent& event);
    void OnMixtureTableTest(wxCommandEvent& event);
    void OnSoundTest(wxCommandEvent& event);
    // The signal-generator window, on its own.
    void openSoundFrame();
    // A window opened without a parent that closes with this one (tool
    // windows, the help window): left open, it kept the event loop going
    // after this window had gone.
    void keepToolWindow(wxTopLevelWindow* window);

protected:
    // The program's own moves (Reset Layout) are places to keep.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void OnShown(wxShowEvent& event);
    void OnIdleKeepingSize(wxIdleEvent& event);
    // The manager's frame has grown the window since it was first shown.
    bool framedByManager() const;
    // The size to keep: the one asked for while the manager is framing the
    // window.
    wxSize keptSize() const;
    void closeToolWindows();
    // The tray's Exit: settles the unsent edits, then ends without keeping
    // the geometry.
    void exitFromTray();
    wxMenuBar* buildMenuBar();
    void createStatusBar();
    void checkEcuPort();
    void createTaskBarIcon();
    void createAccelerators();
    void enableFloodStart(bool enable);
    // Joins the flood, brings the unit online and enables Start; a flood
    // that ended on a serial error is reported.
    void stopSFlood();
    void OnSFloodWatch(wxTimerEvent& event);
    // The card's download with its progress dialog: the logger's result.
    int saveMMCLog(MMCLogger& logger);
    // Puts the Select Input radio mark on the item of an input type.
    void selectInputItem(int inputType);
    // The menu's mark and the input-source tool's picture for the input in use.
    void showInputInUse();

    PlaceKeeper m_placeKeeper;
    // The size asked for, the size at the first Show() and the client size
    // then: the window manager's frame, once known, grows the window by its
    // own size, which is asked for back (see the constructor).
    wxSize m_askedSize;
    bool m_firstShown = false;
    bool m_keepingSize = false;
    wxSize m_shownSize;
    wxSize m_shownClientSize;
    FrameLayoutHandler* m_layoutHandler = nullptr;
    wxString m_version;
    wxString m_appPath;
    wxString m_cwd;
    QuorDeskController* m_controller = nullptr;
    RTDataMgrFacade* m_rtDataMgr = nullptr;
    STDataMgrFacade* m_stDataMgr = nullptr;
    GaugeGroupManager* m_gaugeGroupMgr = nullptr;
    QuorTaskBarIcon* m_taskBarIcon = nullptr;
    WindowReg* m_windowReg = nullptr;
    MainPanel* m_mainPanel = nullptr;
    wxMenu* m_fileMenu = nullptr;
    SFloodThread* m_sFloodThread = nullptr;
    // Notices a flood that ended by itself (a serial error).
    wxTimer* m_sFloodWatch = nullptr;
    static constexpr int SFLOOD_WATCH_MS = 100;

    // Kept only to take it off this window's handler chain at the end.
    MultiGaugeGroupManager* m_screenMgr = nullptr;
    // The ini's menus and the dialogs they open; deleted at shut-down.
    UserDialogManager* m_userDialogMgr = nullptr;
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_gaugesMenu = nullptr;
    wxMenu* m_inputMenu = nullptr;
    // The ini's condition switches of the session; the controller's parse
    // keeps using them for the whole run.
    std::unique_ptr<ParamFlagMap> m_sessionParams;
    bool m_shutDown = false;
    std::unique_ptr<UnsentEditsAtQuit> m_unsentEdits;
    std::vector<wxWeakRef<wxTopLevelWindow>> m_toolWindows;

    wxDECLARE_EVENT_TABLE();
};
