/*
 * Carries out firmware and configuration transfers between project files and the ECU, from the
 * choice of files to the box that tells the outcome. An operation fills a Unidlg2Test through
 * prepare(), takes the ECU port with setBusy(true) once the user confirms, attaches observers with
 * watch(), runs a FirmwareMgr or Firmware object and turns its integer result into a message. The
 * firmware path detects the unit before its dialog opens, because the title and the FirmwareMgr
 * both need the dialect. m_lease is the state shared by these steps: while it is set the port is
 * held, and setBusy(false) ends the hold.
 */
#include "firmware/FirmwareMgrDialog.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/ObserverBase.h"
#include "base/SerialException.h"
#include "core/EcuPortLease.h"
#include "core/QuorDeskController.h"
#include "core/STDataMgrFacade.h"
#include "description/FirmwareConfig.h"
#include "firmware/ConfigCriteriaParser.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareMgr.h"
#include "firmware/Unidlg2Test.h"
#include "link/BootModeBase.h"
#include "link/BootModeFactory.h"
#include "link/ECUState.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "projects/FirmwareConfigItem.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "widgets/ProgressBarObserver.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>

namespace {

// The settings that tell the five operations apart.
struct Operation
{
    // Passed to setConfigType() of the file-set dialog. The two firmware operations share one
    // group, while the three configuration operations each have their own.
    const char* group;
    const char* title;
    const char* confirm;
    const char* secondBox;
};

// The firmware titles end in a space because firmwareMgr() appends the device name; the
// configuration titles are used as they stand.
const Operation VERIFY_FIRMWARE{"firmware", "Verify Firmware ", "Verify", "Patch Files"};
const Operation UPLOAD_FIRMWARE{"firmware", "Upload Firmware ", "Upload", "Patch Files"};
const Operation VERIFY_CONFIG{"config", "Verify Config Files", "Verify", "Config Files"};
const Operation UPLOAD_CONFIG{"config_upload", "Upload Config Files", "Upload", "Config Files"};
const Operation DOWNLOAD_CONFIG{"config_download", "Download Config Files", "Download", "Config Files"};

const char VERIFY_CAPTION[] = "Firmware config verify";
const char COMMUNICATION_CAPTION[] = "Communication Error";
const char DOWNLOAD_CAPTION[] = "Download Config";
const char DEBUG_TAB_HINT[] = "\nMore details can be found on the Debug tab.";
const char NO_HEADER_SYMBOLS[] = "Error: global header has no symbols!";
const char FILE_CAPTION[] = "File Error";
// Appended to a file error's cause, hence the leading line break. It is used only where the
// transfer stopped before any data went out.
const char NOTHING_SENT[] = "\nNothing was sent to the unit.";

} // namespace

// Parent, controller and debug observer are kept as plain pointers and not deleted here, so they
// must stay alive while an operation runs. The debug observer may be null; its uses test for that.
FirmwareMgrDialog::FirmwareMgrDialog(wxWindow* parent, QuorDeskController* controller, ObserverBase* debugObserver)
    : m_parent(parent), m_controller(controller), m_selectionTitle("Project selection"), m_debugObserver(debugObserver)
{
}

FirmwareMgrDialog::~FirmwareMgrDialog()
{
    // A lease left by an exception that passed is given back all the same.
    m_lease.reset();
}

int FirmwareMgrDialog::box(const wxString& message, const wxString& caption, long style)
{
    return WindowHooks::messageBox(message, caption, style, m_parent);
}

bool FirmwareMgrDialog::setBusy(bool busy)
{
    if (busy) {
        // A second setBusy(true) keeps the lease already held instead of waiting for a port this
        // object itself occupies.
        if (m_lease) {
            return true;
        }
        m_lease = std::make_unique<EcuPortLease>(*m_controller, "FirmwareMgrDialog", PORT_WAIT_MS);
        if (m_lease->isHeld()) {
            return true;
        }
        // The lease that failed is dropped so that a set m_lease keeps meaning "port held". Left
        // in place, it would make the next setBusy(true) return true without the port.
        m_lease.reset();
        const wxString holder = m_controller->getEcuPortHolder();
        Logger::log(Logger::ERROR, "FirmwareMgrDialog::setBusy() the ECU port is held by %s", holder);
        showPortInUse(m_parent, holder);
        return false;
    }
    // The port goes back as the operation found it; one never taken (a
    // cancelled dialog) leaves the unit as the tuner left it.
    m_lease.reset();
    return true;
}

void FirmwareMgrDialog::detectDialect()
{
    // The former result goes first, so that a detection that fails leaves null, which
    // firmwareMgr() reads as no unit found.
    m_dialect.reset();
    // A unit that streams its runtime frames has said which it is: the
    // dialog then shows without taking the port, and the gauges go on
    // while the tuner picks the files.
    const int device = m_controller->getLastDevice();
    // All three conditions are needed: the link is online, the last state was runtime, and the
    // device is one of the three listed. Any other case falls through to the probes.
    if (m_controller->isECUOnline() && m_controller->getLastEcuState() == STATE_RUNTIME &&
        (device == DEVICE_N3 || device == DEVICE_TIREL || device == DEVICE_ARM)) {
        m_dialect.reset(BootModeFactory().create(m_controller->getQuorProtocol(), device));
        if (m_dialect && m_debugObserver) {
            m_dialect->addObserver(m_debugObserver);
        }
        // No probe follows even if the factory returned nothing; m_dialect is then null, just as
        // after a failed detection.
        return;
    }
    // Otherwise the probes need the port; the unit goes back as it was.
    EcuPortLease lease(*m_controller, "FirmwareMgrDialog detection", PORT_WAIT_MS);
    // Without the port the unit is not asked anything. The file dialog still opens, and the
    // missing unit is reported only after the user confirms.
    if (!lease.isHeld()) {
        Logger::log(Logger::ERROR, "FirmwareMgrDialog: the ECU port is held by %s; no unit detected",
                    m_controller->getEcuPortHolder());
        return;
    }
    QuorProtocol* protocol = m_controller->getQuorProtocol();
    // A serial error ends the probing but not the detection: it is logged, and the factory below
    // is still asked with whatever the protocol object knows by then.
    try {
        const int state = protocol->getState();
        // An ARM unit in its menu answers like a Tirel's: its runtime
        // answer tells them apart. A boot loader stays where it is.
        if (state != STATE_NONE && state != STATE_BOOT) {
            // The answer of the second getState() is not used here; the call is made for its
            // effect on the protocol object, which the factory receives next.
            protocol->setState(STATE_RUNTIME);
            protocol->getState();
        }
    } catch (const SerialException& e) {
        Logger::log(Logger::ERROR, "FirmwareMgrDialog: detection failed: %s", e.getMessage());
    }
    m_dialect.reset(BootModeFactory().create(protocol));
    if (m_dialect && m_debugObserver) {
        m_dialect->addObserver(m_debugObserver);
    }
}

void FirmwareMgrDialog::prepare(Unidlg2Test& dialog, const wxString& group, const wxString& title,
                                const wxString& confirm, const wxString& secondBox)
{
    // The confirm button takes its label with the first box.
    dialog.setActionLabel(confirm);
    dialog.SetTitle(title);
    dialog.setConfigType(group);
    dialog.addBox(m_selectionTitle);
    dialog.addSessionRow();
    dialog.addBox("Base");
    dialog.addBox(secondBox);
    // The session is opened last, when the dialog already has its group and all three boxes.
    dialog.openSession(ProjectStore::getCurrentSession());
}

// Both observers are registered by address. The progress object is a local of the calling
// operation, so the subject must not report to it after that operation has returned.
void FirmwareMgrDialog::watch(Observable& subject, ProgressBarObserver& progress)
{
    progress.setParent(m_parent);
    // No transfer can stop between its steps.
    progress.setCancellable(false);
    subject.addObserver(&progress);
    if (m_debugObserver) {
        subject.addObserver(m_debugObserver);
    }
}

// False covers two cases the caller need not tell apart: the dialog was cancelled, or the port was
// in use, for which setBusy() has already shown its box. In both cases the caller just returns.
bool FirmwareMgrDialog::confirmOffline(Unidlg2Test& dialog)
{
    // The unit stays online while the tuner picks the files; the port is
    // taken when the transfer starts.
    if (dialog.ShowModal() != wxID_OK) {
        setBusy(false);
        return false;
    }
    return setBusy(true);
}

void FirmwareMgrDialog::verifyFirmware()
{
    firmwareMgr(0);
}

void FirmwareMgrDialog::uploadFirmware()
{
    firmwareMgr(1);
}

void FirmwareMgrDialog::firmwareMgr(int mode)
{
    if (mode != 0 && mode != 1) {
        return;
    }
    const Operation& op = mode == 1 ? UPLOAD_FIRMWARE : VERIFY_FIRMWARE;
    // Detection must come before the dialog is built, since the device name becomes part of its
    // title.
    detectDialect();
    const wxString device = ECUState::getDeviceName(m_dialect ? m_dialect->getDevice() : DEVICE_NONE);
    Unidlg2Test dialog(m_parent, wxID_ANY);
    prepare(dialog, op.group, op.title + device, op.confirm, op.secondBox);
    if (dialog.ShowModal() != wxID_OK) {
        setBusy(false);
        return;
    }
    // A reference into the dialog, which therefore has to live until the transfer is over.
    const FirmwareConfigItemArray& items = dialog.getItems();
    if (!m_dialect) {
        box("No unit detected.\nCheck power, cables and serial port settings.", COMMUNICATION_CAPTION, wxOK);
        return;
    }
    if (!setBusy(true)) {
        return;
    }
    QuorProtocol* protocol = m_controller->getQuorProtocol();
    auto manager = std::make_unique<FirmwareMgr>(protocol, m_dialect.get());
    ProgressBarObserver progress;
    watch(*manager, progress);
    // The dialect reports progress as well as the manager. It belongs to m_dialect and outlives
    // this call, while progress is a local, so the observer is removed again on the way out.
    m_dialect->addObserver(&progress);
    // The manager puts its question through this callback. Only an explicit Yes counts as consent,
    // and No is the default button, so a stray Enter does not start the upload.
    manager->setConfirm([this](const wxString& question) {
        return box(question, "Upload Firmware " + ECUState::getDeviceName(m_dialect->getDevice()),
                   wxYES_NO | wxNO_DEFAULT | wxICON_WARNING)
               == wxID_YES;
    });
    int result = 0;
    // Needed beside result, which is still 0 when an exception cuts the transfer short; without
    // the flag that 0 would be shown as "Firmware is identical!".
    bool serialError = false;
    try {
        result = mode == 1 ? manager->upload(items) : manager->verify(items);
    } catch (const SerialException& e) {
        serialError = true;
        // The progress dialog is closed before the error box opens, so the two do not stand on
        // screen together.
        progress.destroyDialog();
        if (m_debugObserver) {
            m_debugObserver->message("Error: " + e.getMessage());
        }
        showCommunicationError(e);
    }
    // Tested before the result is judged, because a refusal is neither success nor failure: this
    // path skips storeReplaced() and the result boxes.
    if (manager->wasDeclined()) {
        // The tuner said No: nothing was sent, and the Debug page says so.
        m_dialect->removeObserver(&progress);
        progress.destroyDialog();
        setBusy(false);
        return;
    }
    // A negative result with an image error means the image was turned down before sending. An
    // upload ending so leaves the unit's data valid, and storeReplaced() is skipped. After a
    // serial error the unit may be partly written, so an upload does call it.
    const bool nothingSent = !serialError && result < 0 && !manager->getImageError().empty();
    if (mode == 1 && !nothingSent) {
        storeReplaced("the firmware upload");
    }
    m_dialect->removeObserver(&progress);
    progress.destroyDialog();
    if (!serialError && result < 0 && !manager->getImageError().empty()) {
        showFileError(manager->getImageError() + NOTHING_SENT);
    } else if (!serialError) {
        showFirmwareResult(result);
    }
    // The manager was given the address of progress as an observer, so it is destroyed here while
    // progress still exists.
    manager.reset();
    setBusy(false);
}

void FirmwareMgrDialog::verifyConfig()
{
    configMgr(false);
}

void FirmwareMgrDialog::uploadConfig()
{
    configMgr(true);
}

void FirmwareMgrDialog::configMgr(bool upload)
{
    const Operation& op = upload ? UPLOAD_CONFIG : VERIFY_CONFIG;
    Unidlg2Test dialog(m_parent, wxID_ANY);
    prepare(dialog, op.group, op.title, op.confirm, op.secondBox);
    if (!confirmOffline(dialog)) {
        return;
    }
    const FirmwareConfigItemArray& items = dialog.getItems();
    // Declared before firmware, so it is destroyed after it and the observer's address stays valid
    // for the whole life of the subject.
    ProgressBarObserver progress;
    Firmware firmware(m_controller->getQuorProtocol());
    watch(firmware, progress);
    ConfigCriteriaParser criteria;
    const std::unique_ptr<FirmwareConfig> config = firmware.getFirmwareConfig(items);
    // A null configuration has two causes. A non-empty file error names an unreadable file; an
    // empty one leads to the header message below.
    if (!config && !firmware.getFileError().empty()) {
        showFileError(firmware.getFileError() + NOTHING_SENT);
        setBusy(false);
        return;
    }
    if (!config) {
        // Without the header's symbols no key has a place in the unit.
        firmware.messageObservers(NO_HEADER_SYMBOLS);
        box(NO_HEADER_SYMBOLS, VERIFY_CAPTION, wxOK | wxICON_ERROR);
        setBusy(false);
        return;
    }
    // The criteria are optional: if the file cannot be parsed, the configuration is transferred as
    // built from the files.
    if (criteria.parse(DirHelper::getDir(DIR_CONFIG, true) + "ConfigCriteria.xml")) {
        FirmwareConfigMgr* checks = criteria.getConfigMgr();
        checks->validate(config.get());
        // The text is fetched between validate() and replace(), so it reports on the values before
        // replacement. The saved log file, in contrast, holds the configuration after it.
        const wxString report = checks->getResultText();
        checks->replace(config.get());
        config->save(DirHelper::getDir(DIR_LOGS, true) + "replaced_config.txt");
        // The report only informs: the transfer goes on once its box is closed.
        if (checks->isRangeFound()) {
            WindowHooks::messageBox(report, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
        }
    }
    int result = 0;
    try {
        result = firmware.configMgr(config.get(), upload);
    } catch (const SerialException& e) {
        progress.destroyDialog();
        showCommunicationError(e);
        // A transfer broken off by a serial error may already have written some values, so the
        // data counts as replaced here too.
        if (upload) {
            storeReplaced("the configuration upload");
        }
        setBusy(false);
        return;
    }
    // UPLOAD_REFUSED is the one result that leaves the unit's data as it was. Other negative
    // results still count as a replacement, since part of the data may have arrived.
    if (upload && result != Firmware::UPLOAD_REFUSED) {
        storeReplaced("the configuration upload");
    }
    progress.destroyDialog();
    showConfigResult(result);
    setBusy(false);
}

int FirmwareMgrDialog::downloadConfig()
{
    const Operation& op = DOWNLOAD_CONFIG;
    Unidlg2Test dialog(m_parent, wxID_ANY);
    prepare(dialog, op.group, op.title, op.confirm, op.secondBox);
    if (!confirmOffline(dialog)) {
        // Returned for Cancel and also when the port was in use.
        return -1;
    }
    ProgressBarObserver progress;
    Firmware firmware(m_controller->getQuorProtocol());
    watch(firmware, progress);
    int result = 1;
    try {
        const int r = firmware.configDownloadMgr(dialog.getItems());
        // Closed before showDownloadResult(), which may put a question to the user. The port is
        // still held while that question is open and goes back only at the end.
        progress.destroyDialog();
        result = showDownloadResult(firmware, r);
    } catch (const SerialException& e) {
        progress.destroyDialog();
        showCommunicationError(e);
        result = -1;
    }
    setBusy(false);
    return result;
}

// Turns the engine's result into the operation's: 1 for success or a download kept beside the old
// one, otherwise a negative code. The named codes are tested first, and the remaining negative
// ones are reported as communication problems.
int FirmwareMgrDialog::showDownloadResult(Firmware& firmware, int result)
{
    if (result >= 0) {
        const wxArrayString& files = firmware.getSavedFiles();
        wxString text = files.empty()       ? wxString("No download file is chosen: nothing was saved.")
                        : files.size() == 1 ? "The ECU's configuration was saved in " + files[0] + "."
                                            : "The ECU's configuration was saved in both files:\n" + files[0] + "\n"
                                                  + files[1];
        if (!firmware.getDownloadNote().empty()) {
            text += "\n" + firmware.getDownloadNote();
        }
        box(text, DOWNLOAD_CAPTION, wxOK | wxICON_INFORMATION);
        return 1;
    }
    if (result == Firmware::FILE_NOT_WRITTEN) {
        showFileError(firmware.getFileError());
        return result;
    }
    if (result != Firmware::DOWNLOAD_INCOMPLETE && result != Firmware::DOWNLOAD_UNCHECKED) {
        showCommunicationProblem();
        return result;
    }
    // The saved dumps stay; the tuner may still keep the new ones, as for
    // a firmware that really sends fewer keys than the header lists.
    const wxArrayString beside = firmware.getBesidePaths();
    // With no path to offer there is nothing to ask, so only the error is shown.
    if (beside.empty()) {
        box(firmware.getDownloadError(), COMMUNICATION_CAPTION, wxOK | wxICON_ERROR);
        return result;
    }
    // The wording follows the number of paths: one gives "beside it as A?", two give "beside them
    // as A and B?".
    wxString question = firmware.getDownloadError() + "\n\nKeep the new download beside "
                        + (beside.size() > 1 ? "them as " + beside[0] + " and " + beside[1] : "it as " + beside[0])
                        + "?";
    // An incomplete download is presented as an error, an unchecked one only as a warning; the
    // choice offered is the same.
    const bool failed = result == Firmware::DOWNLOAD_INCOMPLETE;
    if (box(question, failed ? COMMUNICATION_CAPTION : DOWNLOAD_CAPTION,
            wxYES_NO | (failed ? wxICON_ERROR : wxICON_WARNING))
        != wxID_YES) {
        return result;
    }
    // Yes alone does not make a success: the files must also be written, otherwise the file error
    // replaces the original code.
    if (!firmware.keepBeside()) {
        showFileError(firmware.getFileError());
        return Firmware::FILE_NOT_WRITTEN;
    }
    return 1;
}

void FirmwareMgrDialog::storeReplaced(const wxString& what)
{
    // Read again before any window writes: what they show is from before.
    if (STDataMgrFacade* st = m_controller->getSTDataMgr()) {
        st->storeReplaced(what);
    }
}

// The sign carries the meaning: 0 is identical, above 0 different, below 0 a failed transfer.
// Uploads end here too, so their result is also worded as a comparison.
void FirmwareMgrDialog::showFirmwareResult(int result)
{
    Logger::log(Logger::MESSAGE, "FirmwareMgrDialog::showFirmwareResult() result=%i", result);
    if (result == 0) {
        box("Firmware is identical!", VERIFY_CAPTION, wxOK);
    } else if (result > 0) {
        box(wxString("Firmware is different!") + DEBUG_TAB_HINT, VERIFY_CAPTION, wxOK | wxICON_ERROR);
    } else {
        showCommunicationProblem();
    }
}

void FirmwareMgrDialog::showConfigResult(int result)
{
    if (result == 0) {
        box("Firmware config is identical!", VERIFY_CAPTION, wxOK);
    } else if (result > 0) {
        box(wxString("Firmware config is different!") + DEBUG_TAB_HINT, VERIFY_CAPTION, wxOK | wxICON_ERROR);
    } else if (result == Firmware::UPLOAD_REFUSED) {
        box(wxString("Firmware config upload refused!") + DEBUG_TAB_HINT, VERIFY_CAPTION, wxOK | wxICON_ERROR);
    } else {
        showCommunicationProblem();
    }
}

void FirmwareMgrDialog::showCommunicationError(const SerialException& e)
{
    box(e.getMessage(), COMMUNICATION_CAPTION, wxOK);
}

void FirmwareMgrDialog::showFileError(const wxString& cause)
{
    box(cause, FILE_CAPTION, wxOK | wxICON_ERROR);
}

// Static, with the parent passed in, so it can be shown without a FirmwareMgrDialog object; that
// is why it does not go through box().
void FirmwareMgrDialog::showPortInUse(wxWindow* parent, const wxString& holder)
{
    WindowHooks::messageBox("The serial port is in use (" + holder + ").\nTry again when it is free.", COMMUNICATION_CAPTION,
                       wxOK, parent);
}

void FirmwareMgrDialog::showCommunicationProblem()
{
    box("It seems that there is some problems with Quor communication.\nCheck power, cables and serial port settings.",
        COMMUNICATION_CAPTION, wxOK);
}
