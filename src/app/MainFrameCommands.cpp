// The main window's command handlers, each bound by the command table.
#include "app/MainFrame.h"

#include "app/DirLoader.h"
#include "app/FrameLayoutHandler.h"
#include "app/QuorAboutDialog.h"
#include "app/QuorAuiManager.h"
#include "app/QuorTaskBarIcon.h"
#include "app/WindowReg.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/RawLogHelper.h"
#include "core/RTDataInputBase.h"
#include "core/STDataMgrFacade.h"
#include "screens/GaugeFrameBase.h"
#include "projects/WindowHooks.h"
#include "tools/QUORMixtureViewFrame.h"
#include "tools/QUORRacesFrame.h"
#include "tools/SignalGenWx.h"
#include "tools/SoundFrame.h"
#include "tools/TriggerTestFrame.h"
#include "widgets/DebugTabObserver.h"
#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/EcuPortLease.h"
#include "core/QuorDeskController.h"
#include "core/SFloodThread.h"
#include "core/RTDataRawLogger.h"
#include "core/MMCLogger.h"
#include "link/SerialPortHandler.h"
#include "widgets/ProgressBarObserver.h"
#include "app/Raw2HighConverterDialog.h"
#include "firmware/ECUStateChangeFrame.h"
#include "firmware/FirmwareInfoDialog.h"
#include "firmware/FirmwareMgrDialog.h"
#include "firmware/MainPanel.h"
#include "link/ECUState.h"
#include "link/EcuIds.h"
#include "link/FirmwareInfo.h"
#include "link/QuorProtocol.h"
#include "projects/ConfigEditFrame.h"
#include "projects/NewProjectWizard.h"
#include "projects/SessionDlg.h"
#include "projects/TorqueConfigFrame.h"
#include "projects/WinceTest.h"
#include "screens/FileDialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

namespace {

// One transfer run: the dialog and its Debug page observer live only for
// the operation, and go on every path.
void runTransfer(MainFrame* frame, wxTextCtrl* debugText, const std::function<void(FirmwareMgrDialog&)>& operation)
{
    // The observer is built before the dialog that receives its address, and since locals are
    // destroyed in reverse order it also outlives that dialog. debugText is null when the main
    // window has no panel yet.
    DebugTabObserver observer(debugText);
    FirmwareMgrDialog dialog(frame, frame->getController(), &observer);
    operation(dialog);
}

// The program's own file browser as the test command picks through it.
class BrowserChooser : public FileChooser
{
public:
    BrowserChooser(wxWindow* parent, int columns, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style)
        : m_dialog(parent, columns, id, title, pos, size, style)
    {
    }
    int ShowModal() override { return m_dialog.ShowModal(); }
    wxString getSelectedPath() const override { return m_dialog.getSelectedFile(); }

private:
    // Held by value, so the dialog lives exactly as long as this chooser and the chosen path can
    // still be read after ShowModal has returned.
    FileDialog m_dialog;
};

const char COMMUNICATION_CAPTION[] = "Communication Error";
const char MMC_SAVE_CAPTION[] = "Save MMC log";
const char MMC_CAPTION[] = "MMC log";
const char TRIGGER_CAPTION[] = "Generate Trigger";
const char INPUT_CAPTION[] = "Select Input";
const char OPEN_LOG_CAPTION[] = "Open last log";

} // namespace

// The start item is greyed once a flood thread runs and comes back in stopSFlood. The bar and the
// item are both looked up first, because enabling an id that the bar does not hold is an error in
// the library.
void MainFrame::enableFloodStart(bool enable)
{
    if (wxMenuBar* bar = GetMenuBar()) {
        if (bar->FindItem(ID_SFLOOD_START)) {
            bar->Enable(ID_SFLOOD_START, enable);
        }
    }
}

// Ends the flood for the stop command and also for the watch timer, when the thread has ended by
// itself. It may be called with no flood running: the timer is stopped and the rest is skipped.
void MainFrame::stopSFlood()
{
    if (m_sFloodWatch) {
        m_sFloodWatch->Stop();
    }
    if (!m_sFloodThread) {
        return;
    }
    // Read now because the thread object is deleted below. The message it leads to waits until the
    // end, when the pointer is null and the menu item is back, so commands handled while the box
    // is open find a finished state.
    const bool failed = m_sFloodThread->hasFailed();
    // Joins the thread, whose lease's release leaves the unit online or
    // offline as it was at the start, or offline when the tuner asked for
    // it meanwhile; a closing program keeps it offline.
    m_sFloodThread->stop(!m_shutDown);
    delete m_sFloodThread;
    m_sFloodThread = nullptr;
    if (!m_shutDown) {
        enableFloodStart(true);
    }
    if (failed && !m_shutDown) {
        WindowHooks::messageBox("The \"S\" flood ended: the ECU port could not be written.", COMMUNICATION_CAPTION,
                           wxOK | wxICON_ERROR, this);
    }
}

// Runs on the window's thread at each tick. A flood thread that ends by itself cannot delete its
// own object or touch the menu, so this handler notices the end and lets stopSFlood join it,
// delete it and report a failure.
void MainFrame::OnSFloodWatch(wxTimerEvent&)
{
    if (m_sFloodThread && !m_sFloodThread->isRunning()) {
        stopSFlood();
    }
}

// Expects the caller to hold the ECU port and to have brought the unit into its menu. The logger's
// result code is returned for the caller to turn into a message, and a SerialException passes
// through to the caller's handler.
int MainFrame::saveMMCLog(MMCLogger& logger)
{
    ProgressBarObserver progress;
    progress.init(MMC_SAVE_CAPTION, "saving block ");
    // The card tells no length ahead: the blocks and bytes saved so far
    // stand for the total.
    progress.setPulseText([](const wxString& message, int block) {
        // Two blocks count as one KiB, rounded down: block 1 reads "1: 1 block (0 KiB) saved so
        // far" and block 5 reads "5: 5 blocks (2 KiB) saved so far".
        return message + wxString::Format("%d: %d %s (%d KiB) saved so far", block, block,
                                          block == 1 ? "block" : "blocks", block / 2);
    });
    logger.addObserver(&progress);
    progress.addObserver(&logger);
    // A guard and not plain calls after save, because save may throw. The logger belongs to the
    // caller and would otherwise keep a pointer to a progress window that is gone. It is declared
    // after progress, so its destructor runs while progress still exists.
    struct Detach
    {
        MMCLogger& logger;
        ProgressBarObserver& progress;
        ~Detach()
        {
            logger.removeObserver(&progress);
            progress.removeObserver(&logger);
            progress.destroyDialog();
        }
    } detach{logger, progress};
    RTDataRawLogger raw(nullptr);
    const int result = logger.save(&raw);
    Logger::logText(Logger::MESSAGE, wxString::Format("MainFrame::OnMMCLog() save: %d ", result) + logger.getMessage());
    return result;
}

void MainFrame::selectInputItem(int inputType)
{
    // An input type that is neither ECU nor raw file marks the None item. The casts give all
    // branches the plain int that the menu calls take, as the ids themselves are wxWindowIDRef
    // objects.
    const int id = inputType == INPUT_TYPE_ECU       ? static_cast<int>(ID_INPUT_ECU)
                   : inputType == INPUT_TYPE_RAWFILE ? static_cast<int>(ID_INPUT_RAWFILE)
                                                     : static_cast<int>(ID_INPUT_NONE);
    if (m_inputMenu && m_inputMenu->FindItem(id)) {
        m_inputMenu->Check(id, true);
    }
}

void MainFrame::showInputInUse()
{
    // The controller's input now, not the event's: events of several
    // switches may wait in the queue.
    const int type = m_controller->getInputType();
    selectInputItem(type);
    // The same three-way choice as in selectInputItem, made from the same value, so the menu mark
    // and the layout handler cannot disagree: ECU sends 4, a raw file 3 and anything else 1.
    m_layoutHandler->SendObject(type == INPUT_TYPE_ECU ? 4 : type == INPUT_TYPE_RAWFILE ? 3 : 1, nullptr, wxString());
}

void MainFrame::OnActivate(wxActivateEvent& event)
{
    // Back from the tray: the windows that were shown come back too.
    if (event.GetActive() && m_taskBarIcon && m_taskBarIcon->IsRestored()) {
        // Cleared at once, so one return from the tray brings the windows back one time and later
        // activations leave them as they are.
        m_taskBarIcon->SetRestored(false);
        m_windowReg->Maximize();
    }
}

void MainFrame::OnFirmwareInfo(wxCommandEvent&)
{
    // A copy taken under the protocol's lock: the producer may be
    // identifying the unit right now.
    const FirmwareInfo info = m_controller->getQuorProtocol()->getFirmwareInfo();
    FirmwareInfoDialog(this, &info, wxString(), "Firmware Info", wxOK);
}

// The five transfer handlers differ in the dialog method they pass on. runTransfer builds a new
// dialog for each run, so no dialog state is carried from one transfer to the next.
void MainFrame::OnVerifyFirmware(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.verifyFirmware(); });
}

void MainFrame::OnUploadFirmware(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.uploadFirmware(); });
}

void MainFrame::OnVerifyConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.verifyConfig(); });
}

void MainFrame::OnUploadConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.uploadConfig(); });
}

void MainFrame::OnDownloadConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.downloadConfig(); });
}

void MainFrame::OnRawLogConverter(wxCommandEvent&)
{
    (new Raw2HighConverterDialog(this))->Show();
}

void MainFrame::OnSerialPortConfig(wxCommandEvent&)
{
    showSerialConfig();
    ProjectStore::showCurrentSession();
}

void MainFrame::OnProjectsParameterConfig(wxCommandEvent&)
{
    ConfigEditFrame::open(this);
}

void MainFrame::OnProjectsTorqueConfig(wxCommandEvent&)
{
    TorqueConfigFrame::open(this);
}

void MainFrame::OnNewProjectWizard(wxCommandEvent&)
{
    NewProjectWizard::run(this);
}

void MainFrame::OnShowProject(wxCommandEvent&)
{
    ProjectStore::showCurrentSession();
}

void MainFrame::OnMenuState(wxCommandEvent&)
{
    // The unit is asked from this thread, so the producer parks first.
    EcuPortLease lease(*m_controller, "Menu state", FirmwareMgrDialog::PORT_WAIT_MS);
    // Without the lease nothing is sent, since the producer could be talking on the port at the
    // same moment. The refusal goes to the log and not to a message box, unlike in OnMMCLog.
    if (!lease.isHeld()) {
        Logger::logText(Logger::ERROR, "Menu state: the ECU port is in use");
        return;
    }
    try {
        m_controller->getQuorProtocol()->setState(13);
    } catch (const SerialException& e) {
        Logger::logText(Logger::ERROR, "Menu state: " + e.getMessage());
    }
}

void MainFrame::OnSessionDialog(wxCommandEvent&)
{
    // The dialog finds its layout relative to the start directory.
    wxSetWorkingDirectory(m_cwd);
    SessionDlg::open(this);
}

void MainFrame::OnGoToState(wxCommandEvent&)
{
    ECUStateChangeFrame::open(this, m_controller);
}

void MainFrame::OnHelp(wxCommandEvent&)
{
    // From the program folder: the sound window may have moved the
    // working directory.
    const wxString base = m_appPath.empty() ? DirHelper::getDir(DIR_BASE, true)
                                            : m_appPath + DirHelper::getSeparator();
    // The controller stays with the help window it opens.
    auto* help = new wxHtmlHelpController(wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX | wxHF_SEARCH | wxHF_BOOKMARKS |
                                              wxHF_OPEN_FILES | wxHF_PRINT,
                                          nullptr);
    // base ends in a separator on both branches, so the parts can simply be joined: a program
    // folder /opt/desk gives /opt/desk/help/testing.hhp. The false keeps the library from showing
    // a progress window while it reads the book.
    help->AddBook(wxFileName(base + "help" + DirHelper::getSeparator() + "testing.hhp"), false);
    help->Display("GPS logging");
    // Taken after Display, which creates the help window; before that call the controller has no
    // frame to give.
    keepToolWindow(help->GetFrame());
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    QuorAboutDialog dialog(QuorAboutDialog::makeProductInfo(), this);
    dialog.ShowModal();
}

void MainFrame::OnWinceTest(wxCommandEvent&)
{
    // The test receives a factory and not a finished dialog. It chooses the parent, columns and
    // geometry when it asks, and owns the chooser through the returned pointer.
    WinceTest::run(this, [](wxWindow* parent, int columns, wxWindowID id, const wxString& title, const wxPoint& pos,
                            const wxSize& size, long style) -> std::unique_ptr<FileChooser> {
        return std::make_unique<BrowserChooser>(parent, columns, id, title, pos, size, style);
    });
}

void MainFrame::OnClearLog(wxCommandEvent&)
{
    WindowHooks::clearLog();
}

void MainFrame::OnResetLayout(wxCommandEvent&)
{
    Move(50, 50);
    SetSize(600, 400);
    // With no layout manager, just the outer frame's position and size are put back.
    if (QuorAuiManager* manager = m_layoutHandler->getAuiManager()) {
        manager->Update();
    }
}

void MainFrame::OnAddGauge(wxCommandEvent& event)
{
    wxString label;
    wxMenuBar* bar = GetMenuBar();
    // One handler serves all the gauge items, so the gauge's name is found from the id of the
    // chosen item. GetItemLabelText drops the mnemonic and the shortcut: "&Digital\tCtrl+D" gives
    // "Digital". If the bar, the menu or the item is not found, the label stays empty and the
    // gauge still opens.
    const int tools = bar ? bar->FindMenu("Tools") : wxNOT_FOUND;
    if (tools != wxNOT_FOUND) {
        if (wxMenuItem* item = bar->GetMenu(tools)->FindItem(event.GetId())) {
            label = item->GetItemLabelText();
        }
    }
    // Beside the main window, each new one a step on from the last, so
    // none hides the menus or another.
    static int added = 0;
    const wxRect main = GetScreenRect();
    // The step runs through 0, 30, 60 and so on up to 210, then starts again at 0. The first gauge
    // opens 10 pixels right of the main window, level with its top; the third opens 70 to the
    // right and 60 lower.
    const int step = 30 * (added++ % 8);
    const wxPoint at(main.GetRight() + 10 + step, main.GetTop() + step);
    // The main window is the parent, so the library destroys the gauge along with it and nothing
    // here has to delete it.
    auto* gauge = new GaugeFrameBase(this, wxID_ANY, m_controller, label, at, wxSize(240, 240),
                                     wxFRAME_SHAPED | wxFRAME_NO_TASKBAR);
    gauge->setSingleWidget(true);
    // The widget takes the same 240 by 240 as the frame around it, so the two sizes have to be
    // changed together.
    gauge->AddWidget(label, "rpm", 0, 0, 240, 240, true);
    gauge->Show();
}

void MainFrame::OnSelectGaugeInput(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_INPUT_NONE) {
        // The mark is set from the controller's answer and not from the clicked id, so the menu
        // shows the input that is really in use.
        m_controller->selectNoInput();
        showInputInUse();
    } else if (id == ID_INPUT_ECU) {
        m_controller->selectEcuInput();
        showInputInUse();
    } else if (id == ID_INPUT_RAWFILE || id == ID_INPUT_FILE_DIALOG) {
        // Raw logs are written into the logs folder.
        wxFileDialog dialog(this, wxFileSelectorPromptStr, DirHelper::getDir(DIR_LOGS, false), wxString(),
                            RawLogHelper::CHOOSER_WILDCARD, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) {
            // The click may already have moved the menu's mark although no file was chosen, so it
            // is set back to the input still in use.
            showInputInUse();
            return;
        }
        Logger::logText(Logger::MESSAGE, "MainFarme::OnSelectGaugeInput() 1");
        // As the chooser gives it: a path typed in full may lie outside the
        // folder it shows.
        const wxString path = dialog.GetPath();
        const bool refused = m_controller->selectRawFileInput(path) != 0;
        if (refused) {
            // The controller kept its input: show that one.
            Logger::logText(Logger::WARNING, "Select input: " + path + " was not taken as the raw file input");
        }
        // Needed for both outcomes: a file that was taken marks the raw file item, and a refused
        // one puts the mark back on the earlier input.
        showInputInUse();
        m_layoutHandler->SendObject(10, nullptr, wxString());
        // Told last, because the message box runs an event loop of its own and the menu and the
        // layout should be up to date by then.
        if (refused) {
            WindowHooks::messageBox(path + " cannot be replayed: it does not begin as a raw log (.quorlog) does.",
                                    INPUT_CAPTION, wxOK | wxICON_ERROR, this);
        }
    }
}

void MainFrame::OnSetOnline(wxCommandEvent& event)
{
    // Every id other than ID_SET_ONLINE is treated as the offline command.
    if (event.GetId() == ID_SET_ONLINE) {
        m_layoutHandler->SendObject(8, nullptr, wxString("Set online"));
        m_controller->setECUOnline(true, false);
    } else {
        m_layoutHandler->SendObject(8, nullptr, wxString("Set offline"));
        // Closes the port too, unless another user holds it (the flood, a
        // transfer): then it is offline once that user gives it back.
        m_controller->setECUOnline(false, true);
    }
}

void MainFrame::OnSelectTuningIO(wxCommandEvent& event)
{
    // Every id other than ID_TUNING_IO_FILES selects 0.
    m_stDataMgr->selectIO(event.GetId() == ID_TUNING_IO_FILES ? 1 : 0);
}

void MainFrame::OnSFlood(wxCommandEvent& event)
{
    if (event.GetId() == ID_SFLOOD_START) {
        // One flood at a time. A thread that has ended but has not yet been collected by the watch
        // timer still counts, and the command is ignored until then.
        if (m_sFloodThread) {
            return;
        }
        // The thread takes the ECU port's lease (the producer parks) and
        // sets the boot loader's rate before its first "S".
        m_sFloodThread = new SFloodThread(m_controller, m_controller->getEcuPort());
        // If the thread cannot be created, the object is deleted and the pointer cleared,
        // otherwise the check above would refuse every later start. The menu item has not been
        // greyed yet and needs no restoring.
        if (!m_sFloodThread->run()) {
            Logger::logText(Logger::MESSAGE, "MainFrame::OnSFlood() - Can't create \"S\" flood thread!");
            delete m_sFloodThread;
            m_sFloodThread = nullptr;
            return;
        }
        enableFloodStart(false);
        // The timer is created and bound once and then reused, so repeated starts do not pile up
        // handlers. Its id tells its ticks from those of other timers this window may own.
        if (!m_sFloodWatch) {
            m_sFloodWatch = new wxTimer(this);
            Bind(wxEVT_TIMER, &MainFrame::OnSFloodWatch, this, m_sFloodWatch->GetId());
        }
        m_sFloodWatch->Start(SFLOOD_WATCH_MS);
    } else {
        stopSFlood();
    }
}

// Serves the four card commands in three steps: take the port, run the one command from the unit's
// menu, then give the port back and report. The outcome is carried across the release in failed,
// where text means an error, and in saved, the result code of a save.
void MainFrame::OnMMCLog(wxCommandEvent& event)
{
    const int id = event.GetId();
    EcuPortLease lease(*m_controller, "MMCLogger", FirmwareMgrDialog::PORT_WAIT_MS);
    if (!lease.isHeld()) {
        FirmwareMgrDialog::showPortInUse(this, m_controller->getEcuPortHolder());
        return;
    }
    MMCLogger logger(m_controller->getEcuPort());
    const bool save = id == ID_MMC_LOG_SAVE;
    // Stays CANCELLED unless a save has run. A save the user cancelled gives the same value, and
    // neither case brings up a result message below.
    int saved = MMCLogger::CANCELLED;
    wxString failed;
    try {
        // The card's commands are the menu's: sent anywhere else they are
        // lost. A walk that did not take is tried once more.
        QuorProtocol* protocol = m_controller->getQuorProtocol();
        // setState returns the state the unit really reached, which may differ from the one asked
        // for without an exception. The result is therefore compared, also after the second try.
        int state = protocol->setState(STATE_MENU);
        if (state != STATE_MENU) {
            state = protocol->setState(STATE_MENU);
        }
        if (state != STATE_MENU) {
            Logger::log(Logger::ERROR, "MainFrame::OnMMCLog() the unit is in %s, not in its menu",
                        ECUState::getStateName(state));
            failed = "The unit did not reach its menu, so the memory card was not asked.";
        } else if (id == ID_MMC_LOG_START) {
            failed = logger.start() ? wxString() : logger.getMessage();
        } else if (id == ID_MMC_LOG_STOP) {
            failed = logger.stop() ? wxString() : logger.getMessage();
        } else if (id == ID_MMC_LOG_ERASE) {
            logger.erase();
        } else if (save) {
            saved = saveMMCLog(logger);
        }
    } catch (const SerialException& e) {
        Logger::logText(Logger::ERROR, "MainFrame::OnMMCLog() serial error: " + e.getMessage());
        // Released by hand before the box opens; otherwise the port would stay taken for as long
        // as the user leaves the message standing.
        lease.release();
        WindowHooks::messageBox(e.getMessage(), COMMUNICATION_CAPTION, wxOK | wxICON_ERROR, this);
        return;
    }
    // What the card did, or why not, once the unit is back as it was: a
    // save tells where its blocks went.
    lease.release();
    if (!failed.empty()) {
        WindowHooks::messageBox(failed, save ? MMC_SAVE_CAPTION : MMC_CAPTION, wxOK | wxICON_ERROR, this);
    } else if (id == ID_MMC_LOG_START || id == ID_MMC_LOG_STOP) {
        WindowHooks::messageBox(id == ID_MMC_LOG_START ? "The memory card is recording."
                                                       : "The memory card stopped recording.",
                                MMC_CAPTION, wxOK | wxICON_INFORMATION, this);
    } else if (save && saved != MMCLogger::CANCELLED) {
        // Finding no log is an ordinary end and gets the same icon as a finished save. A card that
        // is still recording gives a warning, and every other result is shown as an error.
        const long icon = saved == MMCLogger::DONE || saved == MMCLogger::NO_LOG ? wxICON_INFORMATION
                          : saved == MMCLogger::RECORDING                      ? wxICON_WARNING
                                                                              : wxICON_ERROR;
        WindowHooks::messageBox(logger.getMessage(), MMC_SAVE_CAPTION, wxOK | icon, this);
    }
}

void MainFrame::OnConvertLastLog(wxCommandEvent&)
{
    // An empty name means that the logs folder holds no raw log, and the command then ends without
    // a message.
    const wxString newest = DirLoader::newestFile(DirHelper::getDir(DIR_LOGS, true), "*.quorlog");
    if (newest.empty()) {
        return;
    }
    // The dialog is not modal and outlives this handler, so it is made on the heap. The file is
    // entered before Show, so the window first appears with its input in place.
    auto* converter = new Raw2HighConverterDialog(this);
    converter->addInputFile(newest);
    converter->Show();
}

void MainFrame::OnOpenLastLog(wxCommandEvent&)
{
    const wxString newest = DirLoader::newestFile(DirHelper::getDir(DIR_LOGS, true), "*.csv");
    if (newest.empty()) {
        return;
    }
    // Only a program named in full is started, with the log as one
    // argument and no shell between.
    const wxString viewer = ConfigHelper::readString("/", "ExtLogViewer", "/");
    const wxFileName program(viewer);
    // The whole setting is taken as one file name. A bare "viewer" fails for want of a folder, and
    // "/usr/bin/viewer -n" fails because no file has that name: arguments cannot be given here.
    if (viewer == "/" || !program.IsAbsolute() || !program.FileExists() || !program.IsFileExecutable()) {
        Logger::logText(Logger::WARNING, "Open last log: no viewer started, ExtLogViewer \"" + viewer +
                                             "\" is not an executable file given by its full path");
        WindowHooks::messageBox("No viewer started for " + newest + ": set ExtLogViewer in orvex.cfg to the full "
                                "path of a program (now \"" + viewer + "\").",
                                OPEN_LOG_CAPTION, wxOK | wxICON_ERROR, this);
        return;
    }
    // Both buffers need names of their own, since argv holds bare pointers into them and they must
    // last until wxExecute has returned.
    const wxScopedCharBuffer programArg = viewer.utf8_str();
    const wxScopedCharBuffer fileArg = newest.utf8_str();
    const char* argv[] = {programArg.data(), fileArg.data(), nullptr};
    // An asynchronous start returns the process id, or 0 when the command could not be run, so
    // only a positive value counts as started. The viewer then runs on its own and its exit is not
    // awaited.
    if (wxExecute(argv, wxEXEC_ASYNC) <= 0) {
        Logger::logText(Logger::WARNING, "Open last log: " + viewer + " could not be started");
        WindowHooks::messageBox(viewer + " could not be started for " + newest + ".", OPEN_LOG_CAPTION,
                                wxOK | wxICON_ERROR, this);
    }
}

void MainFrame::OnLogAnalyze(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "MainFarme::OnLogAnalyze() \n");
}

void MainFrame::OnRaceAnalyzer(wxCommandEvent&)
{
    // No parent is passed here, nor for the other test windows below, so each is handed to
    // keepToolWindow to make it known to the main window.
    auto* races = new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340));
    races->Show();
    keepToolWindow(races);
}

void MainFrame::OnGenerateTrigger(wxCommandEvent&)
{
    const wxString cwd = wxGetCwd();
    const wxString dir = WindowHooks::selectDirectory(this, "Select trigger directory", cwd, cwd, false);
    if (dir.empty()) {
        return;
    }
    // The name is appended as it stands, so dir has to end in a separator.
    const wxString ini = dir + "trigger.ini";
    if (!wxFileName::FileExists(ini)) {
        WindowHooks::Message(wxString::Format("-- Trigger ini file: %s not found --", ini));
        WindowHooks::messageBox("No WAV file written: " + ini + " was not found.", TRIGGER_CAPTION,
                                wxOK | wxICON_ERROR, this);
        return;
    }
    WindowHooks::Message(wxString::Format("-- Trigger ini file: %s found --", ini));
    WindowHooks::Message("-- Generating wav file... it may take a while --");
    SignalGenWx generator;
    // The generator runs on the window's own thread and the window does not respond until it is
    // done, which is why the notice above comes first. Zero means that the file was written;
    // otherwise failure() gives the reason.
    if (generator.run(ini) == 0) {
        const wxString wav = generator.triggerDir() + wxString(generator.output_name().c_str(), wxConvLibc);
        WindowHooks::Message(wav);
        WindowHooks::messageBox("WAV file written: " + wav, TRIGGER_CAPTION, wxOK | wxICON_INFORMATION, this);
    } else {
        WindowHooks::Message("not generated: " + generator.failure());
        WindowHooks::messageBox("No WAV file written from " + ini + ": " + generator.failure() + ".",
                                TRIGGER_CAPTION, wxOK | wxICON_ERROR, this);
    }
}

void MainFrame::OnTriggerCalcTest(wxCommandEvent&)
{
    auto* calculator = new TriggerTestFrame("Trigger frame", 50, 50);
    // The fields are added before Show, so the window does not appear empty first.
    calculator->addDefaultFields();
    calculator->Show();
    keepToolWindow(calculator);
}

void MainFrame::OnMixtureTableTest(wxCommandEvent&)
{
    auto* mixture = new QUORMixtureViewFrame("Mixture Table View Test", wxPoint(50, 50), wxSize(450, 340));
    mixture->Show();
    keepToolWindow(mixture);
}

// Kept apart from OnSoundTest so that the window can be opened without also showing the session.
void MainFrame::openSoundFrame()
{
    auto* sound = new SoundFrame("Signalgen GUI", 50, 50);
    sound->Show();
    keepToolWindow(sound);
}

void MainFrame::OnSoundTest(wxCommandEvent&)
{
    openSoundFrame();
    ProjectStore::showCurrentSession();
}
