/*
 * Builds the program's main window around a controller and takes the running system down again
 * before the window goes. Menu commands arrive through the event table, while device and input
 * changes come from events bound on the controller. A normal close settles unsent edits, saves the
 * geometry, runs shutDown and destroys the frame; the tray's exit does the same without saving.
 * Alongside this, the sizes seen at the first show are compared with later ones, so that growth
 * caused by a window manager's frame is undone and kept out of the saved geometry.
 */
#include "app/MainFrame.h"

#include "app/FrameLayoutHandler.h"
#include "app/QuorTaskBarIcon.h"
#include "app/StatusBarObserver.h"
#include "app/UnsentEditsAtQuit.h"
#include "app/WindowReg.h"
#include "base/ConfigHelper.h"
#include "base/DeviceEvent.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SelectInputEvent.h"
#include "base/SerialConfig.h"
#include "core/QuorDeskController.h"
#include "core/RTDataMgrFacade.h"
#include "editors/UserDialogManager.h"
#include "firmware/MainPanel.h"
#include "projects/SerialConfigFrame.h"
#include "projects/WindowHooks.h"
#include "screens/FileIcon.h"
#include "screens/GaugeGroupManager.h"
#include "screens/MultiGaugeGroupManager.h"
#include "screens/ToolIcons.h"

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/confbase.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

// The ids come first: the event table below reads them as it is built.
const wxWindowIDRef ID_FIRMWARE_INFO = wxWindow::NewControlId();
// The reference type keeps an allocated id reserved for as long as the object lives, so wxWidgets
// does not hand the same number to another control in the meantime.
const wxWindowIDRef ID_VERIFY_FIRMWARE = wxWindow::NewControlId();
const wxWindowIDRef ID_UPLOAD_FIRMWARE = wxWindow::NewControlId();
const wxWindowIDRef ID_VERIFY_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_UPLOAD_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_DOWNLOAD_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_CLEAR_LOG = wxWindow::NewControlId();
const wxWindowIDRef ID_QUIT = wxWindow::NewControlId();
const wxWindowIDRef ID_RESET_LAYOUT = wxWindow::NewControlId();
const wxWindowIDRef ID_RAW_LOG_CONVERTER = wxWindow::NewControlId();
const wxWindowIDRef ID_ADD_QUOR_GAUGE = wxWindow::NewControlId();
const wxWindowIDRef ID_ADD_DIGITAL_GAUGE = wxWindow::NewControlId();
const wxWindowIDRef ID_ADD_TEXT_GAUGE = wxWindow::NewControlId();
const wxWindowIDRef ID_ADD_GRAPH_GAUGE = wxWindow::NewControlId();
const wxWindowIDRef ID_ADD_OTHER_GAUGE = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_NONE = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_ECU = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_RAWFILE = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_FILE_DIALOG = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_SPARE_A = wxWindow::NewControlId();
const wxWindowIDRef ID_INPUT_SPARE_B = wxWindow::NewControlId();
const wxWindowIDRef ID_RACE_ANALYZER = wxWindow::NewControlId();
const wxWindowIDRef ID_GENERATE_TRIGGER = wxWindow::NewControlId();
const wxWindowIDRef ID_SERIAL_PORT_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_PROJECTS_PARAMETER_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_PROJECTS_TORQUE_CONFIG = wxWindow::NewControlId();
const wxWindowIDRef ID_LOGGER_SCREEN = wxWindow::NewControlId();
const wxWindowIDRef ID_TRIGGERCALC_TEST = wxWindow::NewControlId();
const wxWindowIDRef ID_MIXTURE_TABLE_TEST = wxWindow::NewControlId();
const wxWindowIDRef ID_SOUND_TEST = wxWindow::NewControlId();
const wxWindowIDRef ID_LOG_ANALYZE = wxWindow::NewControlId();
const wxWindowIDRef ID_WINCE_TEST = wxWindow::NewControlId();
const wxWindowIDRef ID_GO_TO_STATE = wxWindow::NewControlId();
const wxWindowIDRef ID_SFLOOD_START = wxWindow::NewControlId();
const wxWindowIDRef ID_SFLOOD_STOP = wxWindow::NewControlId();
const wxWindowIDRef ID_MMC_LOG_START = wxWindow::NewControlId();
const wxWindowIDRef ID_MMC_LOG_STOP = wxWindow::NewControlId();
const wxWindowIDRef ID_MMC_LOG_ERASE = wxWindow::NewControlId();
const wxWindowIDRef ID_MMC_LOG_SAVE = wxWindow::NewControlId();
const wxWindowIDRef ID_CONVERT_LAST_LOG = wxWindow::NewControlId();
const wxWindowIDRef ID_OPEN_LAST_LOG = wxWindow::NewControlId();
const wxWindowIDRef ID_HELP_TOPICS = wxWindow::NewControlId();
const wxWindowIDRef ID_ABOUT = wxWindow::NewControlId();
const wxWindowIDRef ID_NEW_PROJECT_WIZARD = wxWindow::NewControlId();
const wxWindowIDRef ID_SHOW_PROJECT = wxWindow::NewControlId();
const wxWindowIDRef ID_MENU_STATE = wxWindow::NewControlId();
const wxWindowIDRef ID_SESSION_DIALOG = wxWindow::NewControlId();
const wxWindowIDRef ID_SET_OFFLINE = wxWindow::NewControlId();
const wxWindowIDRef ID_SET_ONLINE = wxWindow::NewControlId();
const wxWindowIDRef ID_TUNING_IO_FILES = wxWindow::NewControlId();
const wxWindowIDRef ID_TUNING_IO_ECU = wxWindow::NewControlId();

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(ID_FIRMWARE_INFO, MainFrame::OnFirmwareInfo)
    EVT_MENU(ID_VERIFY_FIRMWARE, MainFrame::OnVerifyFirmware)
    EVT_MENU(ID_UPLOAD_FIRMWARE, MainFrame::OnUploadFirmware)
    EVT_MENU(ID_VERIFY_CONFIG, MainFrame::OnVerifyConfig)
    EVT_MENU(ID_UPLOAD_CONFIG, MainFrame::OnUploadConfig)
    EVT_MENU(ID_DOWNLOAD_CONFIG, MainFrame::OnDownloadConfig)
    EVT_MENU(ID_CLEAR_LOG, MainFrame::OnClearLog)
    EVT_MENU(ID_QUIT, MainFrame::OnQuit)
    EVT_MENU(ID_RESET_LAYOUT, MainFrame::OnResetLayout)
    EVT_MENU(ID_RAW_LOG_CONVERTER, MainFrame::OnRawLogConverter)
    EVT_MENU(ID_ADD_QUOR_GAUGE, MainFrame::OnAddGauge)
    EVT_MENU(ID_ADD_DIGITAL_GAUGE, MainFrame::OnAddGauge)
    EVT_MENU(ID_ADD_TEXT_GAUGE, MainFrame::OnAddGauge)
    EVT_MENU(ID_ADD_GRAPH_GAUGE, MainFrame::OnAddGauge)
    EVT_MENU(ID_ADD_OTHER_GAUGE, MainFrame::OnAddGauge)
    EVT_MENU(ID_INPUT_NONE, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_INPUT_ECU, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_INPUT_RAWFILE, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_INPUT_FILE_DIALOG, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_INPUT_SPARE_A, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_INPUT_SPARE_B, MainFrame::OnSelectGaugeInput)
    EVT_MENU(ID_RACE_ANALYZER, MainFrame::OnRaceAnalyzer)
    EVT_MENU(ID_GENERATE_TRIGGER, MainFrame::OnGenerateTrigger)
    EVT_MENU(ID_SERIAL_PORT_CONFIG, MainFrame::OnSerialPortConfig)
    EVT_MENU(ID_PROJECTS_PARAMETER_CONFIG, MainFrame::OnProjectsParameterConfig)
    EVT_MENU(ID_PROJECTS_TORQUE_CONFIG, MainFrame::OnProjectsTorqueConfig)
    EVT_MENU(ID_TRIGGERCALC_TEST, MainFrame::OnTriggerCalcTest)
    EVT_MENU(ID_MIXTURE_TABLE_TEST, MainFrame::OnMixtureTableTest)
    EVT_MENU(ID_SOUND_TEST, MainFrame::OnSoundTest)
    EVT_MENU(ID_LOG_ANALYZE, MainFrame::OnLogAnalyze)
    EVT_MENU(ID_WINCE_TEST, MainFrame::OnWinceTest)
    EVT_MENU(ID_GO_TO_STATE, MainFrame::OnGoToState)
    EVT_MENU(ID_SFLOOD_START, MainFrame::OnSFlood)
    EVT_MENU(ID_SFLOOD_STOP, MainFrame::OnSFlood)
    EVT_MENU(ID_MMC_LOG_START, MainFrame::OnMMCLog)
    EVT_MENU(ID_MMC_LOG_STOP, MainFrame::OnMMCLog)
    EVT_MENU(ID_MMC_LOG_ERASE, MainFrame::OnMMCLog)
    EVT_MENU(ID_MMC_LOG_SAVE, MainFrame::OnMMCLog)
    EVT_MENU(ID_CONVERT_LAST_LOG, MainFrame::OnConvertLastLog)
    EVT_MENU(ID_OPEN_LAST_LOG, MainFrame::OnOpenLastLog)
    EVT_MENU(ID_HELP_TOPICS, MainFrame::OnHelp)
    EVT_MENU(ID_ABOUT, MainFrame::OnAbout)
    EVT_MENU(ID_NEW_PROJECT_WIZARD, MainFrame::OnNewProjectWizard)
    EVT_MENU(ID_SHOW_PROJECT, MainFrame::OnShowProject)
    EVT_MENU(ID_MENU_STATE, MainFrame::OnMenuState)
    EVT_MENU(ID_SESSION_DIALOG, MainFrame::OnSessionDialog)
    EVT_MENU(ID_SET_OFFLINE, MainFrame::OnSetOnline)
    EVT_MENU(ID_SET_ONLINE, MainFrame::OnSetOnline)
    EVT_MENU(ID_TUNING_IO_FILES, MainFrame::OnSelectTuningIO)
    EVT_MENU(ID_TUNING_IO_ECU, MainFrame::OnSelectTuningIO)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_ACTIVATE(MainFrame::OnActivate)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The constructor copies this into m_version, which also serves as the tray icon's tooltip.
const char* const VERSION_TEXT = "QUOR Upgrade Tool Version: 0.9.8";

} // namespace

// Later steps use pointers made by earlier ones, so the order of the body matters. While the
// wxFrame base is being constructed, virtual calls do not reach this class, so the DoSetSize
// override cannot touch m_placeKeeper before it exists.
MainFrame::MainFrame(const wxString& caption, int x, int y, int width, int height)
    : wxFrame(nullptr, wxID_ANY, caption, wxPoint(x, y), wxSize(width, height)), m_placeKeeper(this),
      m_askedSize(width, height)
{
#ifdef __WXGTK__
    // wxGTK holds a program's first window back until the window manager
    // has told it the size of its frame, and then shows it allocated 2 x 1
    // pixels for a moment (GTK and pixman complain on the console) and at
    // the (0, 0) of the manager's frame. Shown at once, it opens where it
    // was; the frame then grows it by its own size, which is undone,
    // so the size is kept too.
    m_deferShow = false;
#endif
    // Bound here, before the window is shown, because OnShown takes its baseline sizes from the
    // first show.
    Bind(wxEVT_SHOW, &MainFrame::OnShown, this);
    m_version = VERSION_TEXT;
    m_sFloodThread = nullptr;

    m_windowReg = new WindowReg(this);

    wxMenuBar* bar = buildMenuBar();
    m_cwd = wxGetCwd();
    SetMenuBar(bar);

    // The session has to be loaded before its parameters are read. The controller gets a raw
    // pointer to the map, so the map is a member: it is freed after the destructor's body, by
    // which time shutDown has stopped the controller.
    ProjectStore::loadCurrentSession();
    m_sessionParams = std::make_unique<ParamFlagMap>();
    ProjectStore::getSessionParams(*m_sessionParams);

    m_controller = new QuorDeskController();
    // Fresh settings hold no parameters: the description's own defaults.
    m_controller->init(m_sessionParams->empty() ? nullptr : m_sessionParams.get());
    // Both come from the controller after init and are handed on to the managers built below, so
    // this has to stay ahead of them.
    m_rtDataMgr = m_controller->getRTDataMgr();
    m_stDataMgr = m_controller->getSTDataMgr();
    // Bound after init, so an event processed inside init itself does not reach OnDeviceEvent.
    // shutDown has a matching Unbind for this one and for the input event below.
    m_controller->Bind(wxEVT_DEVICE_EVENT, &MainFrame::OnDeviceEvent, this);
    m_unsentEdits = std::make_unique<UnsentEditsAtQuit>(this, m_controller);
    m_controller->Bind(wxEVT_SELECT_INPUT_EVENT, &MainFrame::OnSelectInputEvent, this);

    // Its final place is the docking layout's centre pane.
    m_mainPanel = new MainPanel(this, 10, 20, 300, 100, m_controller);
    // File › Clear Log empties the Debug page.
    WindowHooks::setLogWindow(m_mainPanel->m_debugText);

    wxString perspective;
    // The current path is part of the config object's state. It is put back after the read, or the
    // next user of the object would resolve relative keys under /guiLayout. Without a config, or
    // without the key, the perspective stays empty.
    if (wxConfigBase* main = ConfigHelper::getConfig(ConfigHelper::MAIN)) {
        const wxString path = main->GetPath();
        main->SetPath("/guiLayout");
        perspective = main->Read("perspective", wxString());
        main->SetPath(path);
    }

    // The panel, the perspective and the toolbar menu are all handed over before Init runs.
    m_layoutHandler = new FrameLayoutHandler(this, m_rtDataMgr);
    m_layoutHandler->setMainPanel(m_mainPanel);
    m_layoutHandler->setPerspective(perspective);
    // The layout handler fills this menu with one check item per toolbar.
    auto* toolBarsMenu = new wxMenu;
    m_layoutHandler->setToolBarsMenu(toolBarsMenu);
    // The View menu takes ownership of the submenu here, so it is not deleted by hand. Reset
    // Layout is appended after Init and therefore stands below it.
    m_viewMenu->AppendSubMenu(toolBarsMenu, "ToolBars", wxString());
    m_layoutHandler->Init();
    m_layoutHandler->SendObject(0, m_inputMenu, wxString());
    m_layoutHandler->SendObject(13, m_controller, wxString());
    m_viewMenu->Append(ID_RESET_LAYOUT, "&Reset Layout", "Reset Layout");

    // The status bar has to exist before the observer below, which is given the result of
    // GetStatusBar().
    createStatusBar();
    checkEcuPort();

    // It follows the controller's state events until its status bar goes.
    new StatusBarObserver(GetStatusBar(), m_controller);
    // File names are appended to this string directly, so it has to end with a separator. With no
    // groupFile setting, for example, the gauge groups load from this directory's gauges.xml.
    const wxString config = DirHelper::getDir(DIR_CONFIG, true);
    m_gaugeGroupMgr = new GaugeGroupManager(this, m_gaugesMenu, m_rtDataMgr, m_stDataMgr);
    m_gaugeGroupMgr->setController(m_controller);
    m_gaugeGroupMgr->load(config + ConfigHelper::readDeviceString("groupFile", "gauges.xml"));
    // The screens' icons, and the File icon's "About" as the Help menu's.
    ToolIcons::registerAll();
    // The lambda captures this frame, so the destructor clears the hook. OnAbout receives a blank
    // event here and must not depend on its id.
    FileIcon::setAboutHook([this](wxWindow*) {
        wxCommandEvent about;
        OnAbout(about);
    });
    // Shares the gauges menu with the group manager above, so entries of both can end up in the
    // same menu.
    m_screenMgr = new MultiGaugeGroupManager(this, m_gaugesMenu, m_controller, true, false);
    m_screenMgr->load(config + ConfigHelper::readDeviceString("screenFile", "pdascreen.xml"));
    // The ini's menus, after File and View.
    m_userDialogMgr = new UserDialogManager(this, wxDefaultPosition, m_controller->getMTConfigData(), m_stDataMgr,
                                            m_rtDataMgr);
    // Needs the menu bar already attached by SetMenuBar, as GetMenuBar() returns null before that.
    m_userDialogMgr->buildMenus(GetMenuBar());
    Logger::logText(Logger::MESSAGE, "UserDialogManager test END");
    createTaskBarIcon();

    createAccelerators();
}

// After a normal close shutDown has already run and returns at once; it does its work here when
// the frame is deleted by another route.
MainFrame::~MainFrame()
{
    // A frame destroyed without closing still leaves nothing running.
    shutDown();
    // Deleted after shutDown, which still calls RemoveIcon on it. Deleting a null pointer does
    // nothing, so a flood watch that was not created needs no test.
    delete m_taskBarIcon;
    delete m_sFloodWatch;
    // The hook holds a pointer to this frame; left in place, a later About click on a File icon
    // would call into a destroyed object.
    FileIcon::setAboutHook(nullptr);
}

// Creates the whole bar and keeps pointers to the menus that are filled or changed later: File for
// enabling items by device, View for the toolbars, the gauges menu for the managers, and Select
// Input for its radio mark. An item reaches its handler through the id it shares with the event
// table.
wxMenuBar* MainFrame::buildMenuBar()
{
    auto* bar = new wxMenuBar;

    m_fileMenu = new wxMenu;
    // Text after a tab in a label names the shortcut. Nothing follows the tab here, so the item
    // has none, unlike Quit with Alt-F4 below.
    m_fileMenu->Append(ID_FIRMWARE_INFO, "&Firmware Info\t", "Firmware Info");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_VERIFY_FIRMWARE, "&Verify Firmware\t", "Verify Firmware");
    m_fileMenu->Append(ID_UPLOAD_FIRMWARE, "&Upload Firmware\t", "Upload Firmware");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_VERIFY_CONFIG, "&Verify Config\t", "Verify Config");
    m_fileMenu->Append(ID_UPLOAD_CONFIG, "&Upload Config\t", "Upload Config");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_DOWNLOAD_CONFIG, "&Download Config\t", "Download Config");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_CLEAR_LOG, "&Clear Log", "Clear Log");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_QUIT, "&Quit\tAlt-F4", "Quit the application");
    bar->Append(m_fileMenu, "&File");

    // Left empty here; the constructor adds ToolBars and Reset Layout once the layout handler
    // exists.
    m_viewMenu = new wxMenu;
    bar->Append(m_viewMenu, "&View");

    auto* tools = new wxMenu;
    tools->Append(ID_RAW_LOG_CONVERTER, "&Raw Log to xls Converter\t", "You can convert raw log to xls type log");
    m_gaugesMenu = new wxMenu;
    auto* addGauge = new wxMenu;
    // The gauge items share one handler, OnAddGauge, so the event's id is what tells them apart.
    // The same holds for the input, flood and memory card items.
    addGauge->Append(ID_ADD_QUOR_GAUGE, "QuorGauge", "QuorGauge");
    addGauge->Append(ID_ADD_DIGITAL_GAUGE, "Digital", "Digital");
    addGauge->Append(ID_ADD_TEXT_GAUGE, "Text", "Text");
    addGauge->Append(ID_ADD_GRAPH_GAUGE, "Graph", "Graph");
    m_gaugesMenu->AppendSubMenu(addGauge, "&Add Gauge", "Add Gauge");
    m_inputMenu = new wxMenu;
    // Neighbouring radio items form one group, so checking one clears the others. An ordinary item
    // or a separator placed between them would split the group.
    m_inputMenu->AppendRadioItem(ID_INPUT_NONE, "&None", "None");
    m_inputMenu->AppendRadioItem(ID_INPUT_ECU, "&ECU", "ECU");
    m_inputMenu->AppendRadioItem(ID_INPUT_RAWFILE, "&RawFile", "RawFile");
    m_inputMenu->Check(ID_INPUT_NONE, true);
    m_gaugesMenu->AppendSubMenu(m_inputMenu, "&Select Input", "Select Input");
    tools->AppendSubMenu(m_gaugesMenu, "&Realtime Gauges", "Realtime Gauges");
    tools->Append(ID_RACE_ANALYZER, "&Race Analizer\t", "Race Analizer");
    tools->Append(ID_GENERATE_TRIGGER, "&Generate Trigger\t", "Generate Trigger Sound");
    bar->Append(tools, "&Tools");

    auto* preferences = new wxMenu;
    preferences->Append(ID_SERIAL_PORT_CONFIG, "&Serial Port Config\t", "Serial Port Config");
    preferences->AppendSeparator();
    preferences->Append(ID_PROJECTS_PARAMETER_CONFIG, "&Projects parameter config\t", "Projects parameter config");
    preferences->Append(ID_PROJECTS_TORQUE_CONFIG, "&Projects torque config\t", "Projects torque config");
    bar->Append(preferences, "&Preferences");

    auto* experimental = new wxMenu;
    experimental->Append(ID_LOGGER_SCREEN, "Lo&gger Screen\t", "Logger Screen");
    experimental->Append(ID_TRIGGERCALC_TEST, "&Triggercalc Test\t", "Triggercalc Test");
    experimental->Append(ID_MIXTURE_TABLE_TEST, "&Mixture Table Test\t", "Mixture Table Test");
    experimental->Append(ID_SOUND_TEST, "&Sound Test\t", "Sound Test");
    experimental->Append(ID_LOG_ANALYZE, "&Log Analyze\t", "Log Analyze");
    experimental->Append(ID_WINCE_TEST, "&wince test\t", "wince test");
    experimental->Append(ID_GO_TO_STATE, "&Go to state", "Go to state");
    auto* flood = new wxMenu;
    flood->Append(ID_SFLOOD_START, "Start", "Start");
    flood->Append(ID_SFLOOD_STOP, "Stop", "Stop");
    experimental->AppendSubMenu(flood, "\"S\" flood", "\"S\" flood");
    auto* mmc = new wxMenu;
    mmc->Append(ID_MMC_LOG_START, "Start", "Start");
    mmc->Append(ID_MMC_LOG_STOP, "Stop", "Stop");
    mmc->Append(ID_MMC_LOG_ERASE, "Erase", "Erase");
    mmc->Append(ID_MMC_LOG_SAVE, "Save", "Save");
    experimental->AppendSubMenu(mmc, "MMC log", "MMC log");
    experimental->Append(ID_CONVERT_LAST_LOG, "&Convert last log\t", "Convert last log");
    experimental->Append(ID_OPEN_LAST_LOG, "&Open last log\t", "Open last log");
    bar->Append(experimental, "&Experimental");

    auto* help = new wxMenu;
    help->Append(ID_HELP_TOPICS, "&Help Topics\tF1", "Show help");
    help->Append(ID_ABOUT, "&About", "Show info about this application");
    bar->Append(help, "&Help");
    return bar;
}

void MainFrame::createStatusBar()
{
    wxStatusBar* status = CreateStatusBar(3);
    // A positive width is in pixels; negative ones share what is left in proportion. On a bar 750
    // pixels wide, leaving borders aside, 150 go to the middle field and the remaining 600 split 1
    // to 2, giving 200, 150 and 400.
    const int widths[3] = {-1, 150, -2};
    status->SetStatusWidths(3, widths);
    // Other code reaches the bar through this hook, so shutDown has to clear it before the bar is
    // destroyed with the frame.
    WindowHooks::setStatusBar(status);
    ProjectStore::showCurrentSession();
}

void MainFrame::checkEcuPort()
{
    const wxString port = ConfigHelper::getEcuSerialConfig()->getPort();
    if (port.empty()) {
        Logger::log(Logger::ERROR, "Serial Port has not been set %s \n", port);
        // The settings window is modeless, so construction goes on at once and the port may still
        // be empty for the rest of it.
        showSerialConfig();
    }
    ProjectStore::showCurrentSession();
}

void MainFrame::createTaskBarIcon()
{
    wxIcon icon;
    const wxBitmap picture(DirHelper::getDir(DIR_ICONS, true) + "quortray.png", wxBITMAP_TYPE_PNG);
    if (picture.IsOk()) {
        icon.CopyFromBitmap(picture);
    }
    // Created even when the picture could not be loaded, so getTaskBarIcon() and the later
    // RemoveIcon have an object to work with.
    m_taskBarIcon = new QuorTaskBarIcon(this);
    // Exit from the tray ends the run in order, without keeping the
    // geometry.
    m_taskBarIcon->setExitHook([this] { exitFromTray(); });
    // An invalid icon short-circuits the call: SetIcon is not tried and the log shows 0.
    const bool set = icon.IsOk() && m_taskBarIcon->SetIcon(icon, m_version);
    Logger::log(Logger::MESSAGE, "Taskbaricon init result = %i", set ? 1 : 0);
}

// Alt+Esc sends the same ID_QUIT command as the menu item, so it passes through OnQuit and can be
// vetoed. The count given to the table has to match the size of the array.
void MainFrame::createAccelerators()
{
    wxAcceleratorEntry entries[1];
    entries[0].Set(wxACCEL_ALT, WXK_ESCAPE, ID_QUIT);
    SetAcceleratorTable(wxAcceleratorTable(1, entries));
}

wxString MainFrame::showSerialConfig()
{
    SerialConfigFrame::open(this);
    return ConfigHelper::getEcuSerialConfig()->getPort();
}

// Has to run before shutDown: the perspective is saved while the docking manager still holds this
// window, and tearDown ends that. Without a GUI config nothing is kept, the perspective included.
void MainFrame::saveLayout()
{
    wxConfigBase* gui = ConfigHelper::getConfig(ConfigHelper::GUI);
    if (!gui) {
        return;
    }
    if (m_layoutHandler) {
        // Read and kept by the handler only; nothing writes it.
        m_layoutHandler->savePerspective();
    }
    // The place and size asked for while the window manager is still
    // placing and framing the window.
    const wxPoint position = m_placeKeeper.place();
    const wxSize size = keptSize();
    // The path is absolute, so the four relative keys land in this group whichever path was
    // current before.
    gui->SetPath("/layout/maingui");
    gui->Write("x", static_cast<long>(position.x));
    gui->Write("y", static_cast<long>(position.y));
    gui->Write("width", static_cast<long>(size.x));
    gui->Write("height", static_cast<long>(size.y));
    gui->Flush();
    // saveConfig writes atomically and logs a failure.
    ConfigHelper::saveConfig(ConfigHelper::GUI);
}

// Reached from OnClose, exitFromTray and the destructor. The order runs from what uses the
// controller to the controller itself, then to the handlers and hooks that hold on to this window.
void MainFrame::shutDown()
{
    if (m_shutDown) {
        return;
    }
    // Set before any work is done, so a call that comes back in while the tool windows are closing
    // returns at once.
    m_shutDown = true;
    Logger::logText(Logger::MESSAGE, "MainFrame::shutDown() START");
    closeToolWindows();
    // The flood thread is joined before the port it writes goes.
    stopSFlood();
    if (m_controller) {
        // Unbind finds its entry by event, method and object, so these arguments must mirror the
        // Bind calls in the constructor. Both go before shutdown(), so events raised during it no
        // longer reach this window's handlers.
        m_controller->Unbind(wxEVT_DEVICE_EVENT, &MainFrame::OnDeviceEvent, this);
        m_controller->Unbind(wxEVT_SELECT_INPUT_EVENT, &MainFrame::OnSelectInputEvent, this);
        // Joins the workers, closes the logs and the ports: from here on
        // no worker reaches a window.
        m_controller->shutdown();
    }
    if (m_layoutHandler) {
        // Its flag widgets leave the data manager, and the docking manager
        // lets go of this window.
        m_layoutHandler->tearDown();
    }
    // Handlers pushed on this window by the managers stay alive (the run
    // ends soon) but must be off the window before it goes.
    if (m_gaugeGroupMgr) {
        m_gaugeGroupMgr->removeFromFrame();
    }
    if (m_screenMgr) {
        m_screenMgr->removeFromFrame();
    }
    // Its destructor takes it off this window's chain.
    delete m_userDialogMgr;
    // Cleared so that nothing uses the deleted manager through this member.
    m_userDialogMgr = nullptr;
    // Takes off whatever is still pushed until the frame is its own first handler; with two
    // handlers left, it pops twice. The false leaves the popped handlers undeleted. wxWidgets
    // expects a window to have no pushed handlers when it is destroyed.
    while (GetEventHandler() != this) {
        PopEventHandler(false);
    }
    if (m_taskBarIcon) {
        m_taskBarIcon->RemoveIcon();
    }
    // The status bar and the log control are destroyed with the frame, so the global hooks must
    // not go on pointing at them.
    WindowHooks::setStatusBar(nullptr);
    WindowHooks::setLogWindow(nullptr);
    Logger::logText(Logger::MESSAGE, "MainFrame::shutDown() END");
}

// Holds a weak reference and takes no ownership: a window the user closes first simply turns its
// entry null. A null argument is ignored, and a window registered twice does no harm, as
// closeToolWindows tests the entry before using it.
void MainFrame::keepToolWindow(wxTopLevelWindow* window)
{
    if (window != nullptr) {
        m_toolWindows.emplace_back(window);
    }
}

void MainFrame::closeToolWindows()
{
    for (const wxWeakRef<wxTopLevelWindow>& window : m_toolWindows) {
        if (window && !window->IsBeingDeleted()) {
            // Forced: a window may not keep the run alive.
            window->Close(true);
            // Tested again because Close may have destroyed the window, which clears the weak
            // reference or marks the window as being deleted. One whose close handler merely hid
            // it is still alive and is destroyed here.
            if (window && !window->IsBeingDeleted()) {
                window->Destroy();
            }
        }
    }
    m_toolWindows.clear();
}

void MainFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A named object, so that it lives until the function returns and spans the base call. As an
    // unnamed temporary it would be gone before the window moved.
    const PlaceKeeper::ProgramMove move(m_placeKeeper, x, y, sizeFlags);
    wxFrame::DoSetSize(x, y, width, height, sizeFlags);
}

void MainFrame::OnShown(wxShowEvent& event)
{
    event.Skip();
    // Reacts to the first show alone: hiding and showing the window again must not replace the
    // baseline sizes, and nothing is started once shut-down has begun.
    if (event.IsShown() && !m_firstShown && !m_shutDown) {
        m_firstShown = true;
        m_shownSize = GetSize();
        m_shownClientSize = GetClientSize();
        // From here until the first change of size, framedByManager can answer true and the idle
        // handler keeps watching.
        m_keepingSize = true;
        Bind(wxEVT_IDLE, &MainFrame::OnIdleKeepingSize, this);
    }
}

// Say the window is first shown at 800 x 600 with a client area of 800 x 550. A size of 810 x 630
// with the same client area means a frame was added, so the answer is true. At 900 x 700 with a
// larger client area it is false. Before the first show it is false as well.
bool MainFrame::framedByManager() const
{
    // Only the first change counts: a frame added around the same client
    // area is the manager's; any other (the user's, the toolkit's) is kept.
    return m_keepingSize && GetSize() != m_shownSize && GetClientSize() == m_shownClientSize;
}

wxSize MainFrame::keptSize() const
{
    if (!framedByManager()) {
        return GetSize();
    }
    // Where the toolkit had made the window larger than asked (as wide as
    // its menu bar), it is as small as it may be: that side stays.
    wxSize size = GetSize();
    // Each side is judged by itself. Asked for 800 x 600, shown at 850 x 600 and framed to 860 x
    // 630, the width stays 860 because 850 was not the width asked for, while the height goes back
    // to 600.
    if (m_shownSize.x == m_askedSize.x) {
        size.x = m_shownSize.x;
    }
    if (m_shownSize.y == m_askedSize.y) {
        size.y = m_shownSize.y;
    }
    return size;
}

void MainFrame::OnIdleKeepingSize(wxIdleEvent& event)
{
    event.Skip();
    // Looked at when idle: the toolkit adds the frame without a size event
    // of its own.
    if (GetSize() == m_shownSize) {
        return;
    }
    // Worked out before the flag is cleared: keptSize asks framedByManager, which answers false
    // once m_keepingSize is off, and the frame's growth would then be kept.
    const wxSize kept = keptSize();
    m_keepingSize = false;
    // The watch ends with the first change of size, whatever caused it, so the SetSize below is
    // not examined again.
    Unbind(wxEVT_IDLE, &MainFrame::OnIdleKeepingSize, this);
    // After a resize by the user keptSize returns the current size, so nothing is set and the
    // user's choice stands.
    if (kept != GetSize()) {
        SetSize(kept);
    }
}

// When settle returns false the exit stops here with everything still running; the callback handed
// to it starts the exit afresh.
void MainFrame::exitFromTray()
{
    if (m_unsentEdits && !m_unsentEdits->settle(true, [this] { exitFromTray(); })) {
        return;
    }
    shutDown();
    Destroy();
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // The tuning windows go with this one, without a close of their own:
    // their unsent edits are settled here (a close that cannot be vetoed
    // logs them).
    if (m_unsentEdits && !m_unsentEdits->settle(event.CanVeto(), [this] { Close(false); })) {
        // Vetoing keeps the window open while the edits are unsettled. The callback given to
        // settle calls Close(false), which comes back through this handler from the top.
        event.Veto();
        return;
    }
    // The layout is read while the docking manager and the window are still intact, so it comes
    // ahead of shutDown. Destroy is needed because handling the close event replaces the default
    // that would destroy the frame.
    saveLayout();
    shutDown();
    Destroy();
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    // False makes the close one that can be vetoed, so OnClose may still keep the window open for
    // unsent edits.
    Close(false);
}

void MainFrame::OnDeviceEvent(DeviceEvent& event)
{
    // Firmware Info, Verify and Upload Firmware, Verify, Upload and
    // Download Config.
    static const bool ENABLED[4][6] = {
        {true, true, true, true, true, true},       // N3
        {true, true, true, false, false, false},    // Tirel
        {true, true, true, true, true, false},      // ARM unit
        {false, true, true, false, false, false},   // none or unknown
    };
    const int device = event.getValue();
    // Devices 1 to 3 map to rows 0 to 2; any other value, such as 0, 4 or a negative one, takes
    // the last row. Device 3 gives row 2, which leaves just Download Config disabled.
    const int row = device >= 1 && device <= 3 ? device - 1 : 3;
    // The order must match the columns of ENABLED, since both are read with the same index below.
    // The items are looked up in m_fileMenu, so the six have to stay in the File menu.
    const int ids[6] = {ID_FIRMWARE_INFO, ID_VERIFY_FIRMWARE, ID_UPLOAD_FIRMWARE,
                        ID_VERIFY_CONFIG, ID_UPLOAD_CONFIG, ID_DOWNLOAD_CONFIG};
    for (int i = 0; i < 6; ++i) {
        m_fileMenu->Enable(ids[i], ENABLED[row][i]);
    }
    // Skipped so that other handlers bound to the controller for this event still receive it.
    event.Skip();
}

void MainFrame::OnSelectInputEvent(SelectInputEvent& event)
{
    // The event's own value is not passed on: the menu mark and the tool picture are refreshed
    // from the input in use.
    showInputInUse();
    event.Skip();
}
