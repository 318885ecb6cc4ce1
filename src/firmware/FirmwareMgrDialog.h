#pragma once

#include <wx/string.h>

#include <memory>

class BootModeBase;
class EcuPortLease;
class Firmware;
class Observable;
class ObserverBase;
class ProgressBarObserver;
class QuorDeskController;
class SerialException;
class Unidlg2Test;
class wxWindow;

// The five transfer operations of the File menu and the tool panel:
// verify and upload firmware, verify, upload and download the unit's
// configuration. Each shows the file-set dialog first, takes the ECU port
// from the controller for its traffic and tells the outcome in message
// boxes, with the details on the Debug page. One object serves one
// operation; the controller ends online (except after a confirmed
// firmware operation with no unit found, which leaves it alone).
class FirmwareMgrDialog
{
public:
    // How long an operation waits for another holder of the ECU port.
    static constexpr int PORT_WAIT_MS = 10000;

    // The debug observer (the Debug page) is borrowed.
    FirmwareMgrDialog(wxWindow* parent, QuorDeskController* controller, ObserverBase* debugObserver);
    virtual ~FirmwareMgrDialog();
    FirmwareMgrDialog(const FirmwareMgrDialog&) = delete;
    FirmwareMgrDialog& operator=(const FirmwareMgrDialog&) = delete;

    void verifyFirmware();
    void uploadFirmware();
    // 0 verify, 1 upload; other modes do nothing.
    void firmwareMgr(int mode);
    void verifyConfig();
    void uploadConfig();
    // 1 after a download saved (checked whole, or kept beside the saved
    // dumps at the tuner's word), the engine's negative result after a
    // failed one, -1 after a serial error or Cancel.
    int downloadConfig();

    void showFirmwareResult(int result);
    void showConfigResult(int result);
    void showCommunicationError(const SerialException& e);
    void showCommunicationProblem();
    // A file that cannot be read or written, or an image refused: its cause.
    void showFileError(const wxString& cause);
    // The box for an ECU port that another user (the holder) keeps.
    static void showPortInUse(wxWindow* parent, const wxString& holder);
    // true: takes the ECU port (the producer parks, the unit goes
    // offline); false when another holder kept it. false: gives it back
    // as it was found (online only when it was online before).
    bool setBusy(bool busy);

    // The dialect of the unit found by the last firmware operation; none
    // when no known unit answered.
    BootModeBase* getDialect() const { return m_dialect.get(); }

private:
    // Builds the file-set dialog of an operation and loads the current project.
    void prepare(Unidlg2Test& dialog, const wxString& group, const wxString& title, const wxString& confirm,
                 const wxString& secondBox);
    // Finds the unit and its dialect: from the live link when the unit
    // streams its runtime frames, else from probes of its runtime state (or
    // its boot loader) with the port held only for them.
    void detectDialect();
    void configMgr(bool upload);
    // Adds the progress dialog (no Cancel) and the Debug page to a subject.
    void watch(Observable& subject, ProgressBarObserver& progress);
    // Shows the dialog, then takes the port; false, with the port not
    // taken, unless the user confirmed and the port could be had.
    bool confirmOffline(Unidlg2Test& dialog);
    int box(const wxString& message, const wxString& caption, long style);
    // The box of a download's engine result; the operation's result.
    int showDownloadResult(Firmware& firmware, int result);
    // The unit's data was replaced (what: "the configuration upload"): the
    // tuning windows wait for it to be read again before they write.
    void storeReplaced(const wxString& what);

    wxWindow* m_parent;
    QuorDeskController* m_controller;
    wxString m_selectionTitle;
    ObserverBase* m_debugObserver;
    std::unique_ptr<BootModeBase> m_dialect;
    std::unique_ptr<EcuPortLease> m_lease;
};
