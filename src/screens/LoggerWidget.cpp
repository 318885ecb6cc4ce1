/*
 * Lays out the log controls and drives the text log writer from them. OnStart goes through
 * StartLogging, which checks for a manager, a ticked arm box and a writer, lets openLogFile choose
 * and open the path, and only then registers the writer. Whether logging is on is asked of the
 * writer each time, so the control keeps no flag of its own that could differ. The manager and the
 * writer must be set before a start can succeed.
 */
#include "screens/LoggerWidget.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/RTDataLogWriter.h"
#include "core/RTDataMgrFacade.h"
#include "projects/WindowHooks.h"
#include "widgets/wxStaticTextEx.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

const wxString LoggerWidget::MODE_APPEND = "Append";
const wxString LoggerWidget::MODE_NEW = "New with timestamp";
const wxString LoggerWidget::MODE_OVERWRITE = "Overwrite";
// Doubles as the success value of StartLogging: OnStart compares against it and shows any other
// text as an error.
const wxString LoggerWidget::STARTED = "LoggerWidget::StartLogging() END";

LoggerWidget::LoggerWidget(wxWindow* parent, wxWindowID id, int x, int y, int w, bool show)
{
    Logger::logText(Logger::MESSAGE, "LoggerWidget CTOR START");
    // The default-constructed base has no window yet; Create makes it, and the child controls
    // below need it as their parent.
    Create(parent, id, wxPoint(x, y), wxSize(w, static_cast<int>(w * 0.7)), wxBORDER_NONE,
           wxDefaultValidator, "LoggerWidget");
    Show(show);

    // Labels take their text's width, so none is cut; the arm box says
    // what it is for, on its own line under the file name; the mode box
    // sits under its label, across the control.
    m_title = new wxStaticTextEx(this, wxID_ANY, "XLS log", wxPoint(5, 12), wxDefaultSize);
    m_title->SetForegroundColour(*wxWHITE);
    m_fileName = new wxTextCtrl(this, wxID_ANY, "datalog.log", wxPoint(60, 10), wxSize(140, 20), 0,
                                wxDefaultValidator, "fileName");
    m_arm = new wxCheckBox(this, wxWindow::NewControlId(), "Arm", wxPoint(60, 36), wxDefaultSize, 0,
                           wxDefaultValidator, "arm");
    m_arm->SetForegroundColour(*wxWHITE);
    m_modeLabel = new wxStaticTextEx(this, wxID_ANY, "When file is exist:", wxPoint(5, 60), wxDefaultSize);
    m_modeLabel->SetForegroundColour(*wxWHITE);
    const wxString modes[] = {MODE_APPEND, MODE_NEW, MODE_OVERWRITE};
    // The width leaves 5 pixels on both sides, but is at least 125: w = 230 gives 220, while w =
    // 100 gives 125.
    m_mode = new wxComboBox(this, wxID_ANY, MODE_NEW, wxPoint(5, 78), wxSize(std::max(w - 10, 125), 26), 3,
                            modes, wxCB_READONLY | wxCB_SORT, wxDefaultValidator, "mode");
    // Each 60-pixel button is centred on a quarter point of the width: for w = 230, w / 4 is 57,
    // so Start begins at 27 and Stop at 57 * 3 - 30 = 141.
    m_start = new wxButton(this, wxWindow::NewControlId(), "Start", wxPoint(w / 4 - 30, 110),
                           wxSize(60, 20), 0, wxDefaultValidator, "start");
    m_stop = new wxButton(this, wxWindow::NewControlId(), "Stop", wxPoint((w / 4) * 3 - 30, 110),
                          wxSize(60, 20), 0, wxDefaultValidator, "stop");
    m_start->Disable();

    m_start->Bind(wxEVT_BUTTON, &LoggerWidget::OnStart, this);
    m_stop->Bind(wxEVT_BUTTON, &LoggerWidget::OnStop, this);
    m_arm->Bind(wxEVT_CHECKBOX, &LoggerWidget::OnEnableCheck, this);
    m_fileName->Bind(wxEVT_SET_FOCUS, &LoggerWidget::OnTextEditFocus, this);
    m_fileName->Bind(wxEVT_KILL_FOCUS, &LoggerWidget::OutTextEditFocus, this);
    Logger::logText(Logger::MESSAGE, "LoggerWidget CTOR END");
}

bool LoggerWidget::isLogging() const
{
    return m_DataLogWriter != nullptr && m_DataLogWriter->isRegistered();
}

void LoggerWidget::showLogging()
{
    // Setting the value in code sends no checkbox event, so OnEnableCheck does not run and cannot
    // enable Start again.
    m_arm->SetValue(true);
    m_arm->Disable();
    m_fileName->Disable();
    m_start->Disable();
    m_mode->Disable();
}

void LoggerWidget::setDataLogWriter(RTDataLogWriter* writer)
{
    m_DataLogWriter = writer;
    if (isLogging()) {
        showLogging();
    }
}

bool LoggerWidget::openLogFile(wxString& error)
{
    const wxString name = m_fileName->GetValue();
    // A name in the logs folder, never a path out of it.
    if (name.empty() || name.find_first_of("/\\") != wxString::npos || name.Contains("..")) {
        error = wxString::Format("The log file name must be a plain file name: \"%s\".", name);
        return false;
    }
    // The name is appended without a separator, so the folder text has to end in one.
    const wxString base = DirHelper::getDir(DIR_LOGS, true);
    const wxString mode = m_mode->GetValue();
    wxString path = base + name;
    // Only this mode avoids an existing file, by taking a stamped name. A free name is used as
    // typed, and both this mode and overwriting then open with WRITE.
    if (mode == MODE_NEW && wxFileName::Exists(path)) {
        path = DirHelper::getStampedFileName(name, base, true, false);
    }
    if (!m_DataLogWriter->set(path, mode == MODE_APPEND ? RTDataLogWriter::APPEND
                                                        : RTDataLogWriter::WRITE)) {
        error = wxString::Format("Cannot open the log file %s.", path);
        return false;
    }
    // Stored only after the open succeeded, so a failed start keeps the path of the log opened
    // before.
    m_filePath = path;
    return true;
}

wxString LoggerWidget::StartLogging(bool tick)
{
    if (m_rtDataMgr == nullptr) {
        return "LoggerWidget::StartLogging() m_rtDataMgr is NULL!";
    }
    if (tick) {
        m_arm->SetValue(true);
    }
    if (!m_arm->GetValue()) {
        return "LoggerWidget::StartLogging() the log is not armed";
    }
    if (m_DataLogWriter == nullptr) {
        return "LoggerWidget::StartLogging() m_DataLogWriter is NULL!";
    }
    // Registered twice, the writer would write every line twice.
    if (!isLogging()) {
        wxString error;
        if (!openLogFile(error)) {
            Logger::log(Logger::ERROR, "LoggerWidget::StartLogging() %s", error);
            // A tick made in code above did not enable Start, so it is done here to let the user
            // correct the name and try again.
            m_start->Enable();
            return error;
        }
        // The writer is given its manager before it is registered; OnStop later asks it for that
        // manager.
        m_DataLogWriter->setRTDataMgr(m_rtDataMgr);
        m_rtDataMgr->addViewer(m_DataLogWriter);
    }
    showLogging();
    return STARTED;
}

void LoggerWidget::OnStart(wxCommandEvent&)
{
    const wxString result = StartLogging(false);
    if (result != STARTED) {
        WindowHooks::messageBox(result, "XLS log", wxOK | wxICON_ERROR, this);
    }
}

void LoggerWidget::OnStop(wxCommandEvent&)
{
    if (!isLogging()) {
        return;
    }
    m_fileName->Enable();
    m_start->Enable();
    m_arm->Enable();
    m_mode->Enable();
    // A writer handed over already registered may belong to another manager than this control's,
    // so it is removed from the one it names; this control's manager is only the fallback.
    RTDataMgrBase* manager = m_DataLogWriter->getRTDataMgr();
    (manager != nullptr ? manager : m_rtDataMgr)->removeViewer(m_DataLogWriter);
}

void LoggerWidget::OnEnableCheck(wxCommandEvent&)
{
    m_start->Enable(m_arm->GetValue());
}

void LoggerWidget::OnTextEditFocus(wxFocusEvent& event)
{
    Logger::logText(Logger::MESSAGE, "OnTextEditFocus");
    // Skipping passes the event on to the text control, which needs it for its own focus handling.
    event.Skip();
}

void LoggerWidget::OutTextEditFocus(wxFocusEvent& event)
{
    Logger::logText(Logger::MESSAGE, "OutTextEditFocus");
    event.Skip();
}
