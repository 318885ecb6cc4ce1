#pragma once

#include <wx/control.h>

class RTDataLogWriter;
class RTDataMgrFacade;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxStaticTextEx;
class wxTextCtrl;

// The "XLS log" control of a gauge screen: starts and stops the text log of
// live values. It writes nothing itself: Start opens the given text log
// writer on a file of the logs folder (named in the field, opened by the
// mode for a file that exists already) and registers it with the data
// manager, so every live update writes a line; Stop unregisters it.
//
// States: disarmed (arm box unticked, Start disabled), armed (Start
// enabled), logging (writer registered; arm box, name, mode and Start
// disabled). Stop returns from logging to armed.
class LoggerWidget : public wxControl
{
public:
    static const wxString MODE_APPEND;
    static const wxString MODE_NEW;
    static const wxString MODE_OVERWRITE;
    static const wxString STARTED;

    // A control of width w and height w x 0.7 at (x, y).
    LoggerWidget(wxWindow* parent, wxWindowID id, int x, int y, int w, bool show);

    // Not owned; the writer and the manager outlive the control. A writer
    // that is registered already shows the logging state.
    void setDataLogWriter(RTDataLogWriter* writer);
    void setRTDataMgr(RTDataMgrFacade* manager) { m_rtDataMgr = manager; }

    // Ticks the arm box first when tick is true; when it is ticked, opens
    // the log file and starts logging. STARTED, or why nothing started
    // (the controls then stay as they were).
    wxString StartLogging(bool tick);
    // Opens the writer on the file that the name field and the mode
    // select. False, with the reason, for a name that is a path or a file
    // that cannot be opened.
    bool openLogFile(wxString& error);
    // The text log last opened by Start (empty before).
    const wxString& getFilePath() const { return m_filePath; }
    bool isLogging() const;

    void OnStart(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnEnableCheck(wxCommandEvent& event);
    void OnTextEditFocus(wxFocusEvent& event);
    void OutTextEditFocus(wxFocusEvent& event);

private:
    void showLogging();

    wxString m_filePath;
    RTDataLogWriter* m_DataLogWriter = nullptr;
    RTDataMgrFacade* m_rtDataMgr = nullptr;

    wxStaticTextEx* m_title = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    wxCheckBox* m_arm = nullptr;
    wxStaticTextEx* m_modeLabel = nullptr;
    wxComboBox* m_mode = nullptr;
    wxButton* m_start = nullptr;
    wxButton* m_stop = nullptr;
};
