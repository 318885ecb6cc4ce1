/*
 * Converts queued raw logs one after another, each on a RawToHighLogConverter of its own, and
 * gathers the problems for one message at the end. OnConvert picks the description and starts the
 * first file. The converter's end comes in through onThreadStatus, is queued for the GUI thread
 * and reaches converterEnded, which takes the file off the queue and calls convertNext; when that
 * returns false, finishBatch resets the buttons and reports. Widgets, queue and problem list are
 * touched on the GUI thread only. The list box mirrors m_queue, so row 0 is the front of the
 * queue.
 */
#include "app/Raw2HighConverterDialog.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/ObserverBase.h"
#include "core/RawLogHelper.h"
#include "core/RawToHighLogConverter.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "projects/WindowHooks.h"
#include "widgets/ProgressBarObserverWidget.h"
#include "widgets/WindowPlaces.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>

// Also a marker: the ini field counts as unused while its text equals this string, so it must not
// look like a path someone could enter.
const wxString Raw2HighConverterDialog::PLACEHOLDER = "Use default ini file";

namespace {

const wxString TITLE = "Convert RawLog To HighLog!";
const wxColour PLACEHOLDER_COLOUR(245, 250, 169);

} // namespace

// Hands the converter's progress to the GUI thread. The converter reports
// a few times per second; the window drops what is still queued when it
// goes.
class Raw2HighConverterDialog::ProgressRelay : public ObserverBase
{
public:
    // Only stores the pointer, so the dialog can pass itself while it is still being constructed.
    explicit ProgressRelay(Raw2HighConverterDialog* dialog) : m_dialog(dialog) {}

    void notify(int total, int position) override
    {
        // The queued call captures the dialog and the two numbers by value, not the relay, so it
        // needs nothing from this object when it runs later.
        Raw2HighConverterDialog* d = m_dialog;
        d->CallAfter([d, total, position] { d->m_progress->notify(total, position); });
    }
    void update(int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    Raw2HighConverterDialog* m_dialog;
};

Raw2HighConverterDialog::Raw2HighConverterDialog(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, TITLE, wxPoint(50, 50), wxSize(500, 350)),
      m_relay(std::make_unique<ProgressRelay>(this))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    buildControls();
    // Needs the field that buildControls makes; it writes the placeholder and its look.
    setIniEditState(false);
    // Keeps the focus off the ini field, whose focus handler would clear the placeholder.
    m_addInputs->SetFocus();

    m_inputDir = DirHelper::getDir(DIR_LOGS, true);
    if (wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::GUI)) {
        // An absolute path, because the current path of a config object stays where its last user
        // left it. The folder of the last choice wins over the log folder, which is the default
        // when none was stored.
        config->SetPath("/paths");
        m_inputDir = config->Read("r2hconvinput", m_inputDir);
    }
    Bind(wxEVT_CLOSE_WINDOW, &Raw2HighConverterDialog::OnClose, this);
    WindowPlaces::follow(this);
}

Raw2HighConverterDialog::~Raw2HighConverterDialog()
{
    // Covers a window destroyed without a close event. After OnClose it finds no converter and
    // does no harm.
    stopConverter();
}

void Raw2HighConverterDialog::buildControls()
{
    // Wide enough for a path of a few folders; fields take the toolkit's
    // own height, so their text and the buttons beside them show whole.
    constexpr int PATH_WIDTH = 320;
    // The rows are added from top to bottom. Only the input row has a proportion of 1, so extra
    // height goes to the file list.
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* iniRow = new wxBoxSizer(wxHORIZONTAL);
    iniRow->Add(new wxStaticText(this, wxID_ANY, "Ini File"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                3);
    m_iniField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(PATH_WIDTH, -1),
                                0, wxDefaultValidator, "iniField");
    iniRow->Add(m_iniField, 1, wxRIGHT, 3);
    auto* chooseIni = new wxButton(this, wxWindow::NewControlId(), "...", wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, "chooseIni");
    iniRow->Add(chooseIni, 0);
    main->Add(iniRow, 0, wxEXPAND | wxALL, 5);

    auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
    inputRow->Add(new wxStaticText(this, wxID_ANY, "Input File(s)"), 0, wxRIGHT, 3);
    m_inputList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(PATH_WIDTH, 80), 0, nullptr,
                                wxLB_SINGLE, wxDefaultValidator, "inputList");
    // It shows the queue; nothing is chosen in it.
    m_inputList->Disable();
    inputRow->Add(m_inputList, 1, wxEXPAND | wxRIGHT, 3);
    auto* inputButtons = new wxBoxSizer(wxVERTICAL);
    m_addInputs = new wxButton(this, wxWindow::NewControlId(), "...", wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, "addInputs");
    auto* clear = new wxButton(this, wxWindow::NewControlId(), "clr", wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, "clearInputs");
    inputButtons->Add(m_addInputs, 0, wxBOTTOM, 3);
    inputButtons->Add(clear, 0);
    inputRow->Add(inputButtons, 0);
    main->Add(inputRow, 1, wxEXPAND | wxALL, 5);

    m_concatenate = new wxCheckBox(this, wxID_ANY, "Concatenate input files");
    m_concatenate->Disable();
    main->Add(m_concatenate, 0, wxALIGN_RIGHT | wxALL, 5);

    auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
    outputRow->Add(new wxStaticText(this, wxID_ANY, "Output extension and path"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    m_extension = new wxTextCtrl(this, wxID_ANY, "csv", wxDefaultPosition, wxSize(50, -1),
                                 wxTE_RIGHT, wxDefaultValidator, "extension");
    outputRow->Add(m_extension, 0, wxRIGHT, 3);
    m_outputPath = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(PATH_WIDTH, -1),
                                  0, wxDefaultValidator, "outputPath");
    outputRow->Add(m_outputPath, 1, wxRIGHT, 3);
    auto* chooseOutput =
        new wxButton(this, wxWindow::NewControlId(), "...", wxDefaultPosition, wxDefaultSize,
                     wxBU_EXACTFIT, wxDefaultValidator, "chooseOutput");
    outputRow->Add(chooseOutput, 0);
    main->Add(outputRow, 0, wxEXPAND | wxALL, 5);

    main->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(300, 2)), 0,
              wxEXPAND | wxALL, 5);
    auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
    m_progress = new ProgressBarObserverWidget(this, wxID_ANY, wxDefaultPosition, wxSize(200, 24),
                                               wxBORDER_SUNKEN, wxDefaultValidator, "progress");
    m_progress->setStyle(ProgressBar::PB_SHOW_TEXT);
    // Nothing converted yet (the bar's own default is 60).
    m_progress->setValue(0);
    progressRow->Add(m_progress, 1, wxLEFT | wxRIGHT, 5);
    main->Add(progressRow, 0, wxEXPAND | wxALL, 2);
    main->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(300, 2)), 0,
              wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    m_convert = new wxButton(this, wxWindow::NewControlId(), "&Convert", wxDefaultPosition,
                             wxDefaultSize, 0, wxDefaultValidator, "convert");
    m_stop = new wxButton(this, wxWindow::NewControlId(), "&Stop", wxDefaultPosition, wxDefaultSize,
                          0, wxDefaultValidator, "stop");
    m_pause = new wxButton(this, wxWindow::NewControlId(), "&Pause", wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, "pause");
    m_stop->Disable();
    // There is nothing to pause until convertNext enables it.
    m_pause->Disable();
    for (wxButton* b : {m_convert, m_stop, m_pause}) {
        buttonRow->Add(b, 0, wxALL, 5);
    }
    main->Add(buttonRow, 0, wxALIGN_CENTER | wxALL, 5);

    SetSizer(main);
    // Fits the frame to its rows and makes that size the minimum, whatever size the constructor
    // asked for.
    main->SetSizeHints(this);

    chooseIni->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnChooseIni, this);
    m_addInputs->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnAddInputFiles, this);
    clear->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnClearInputs, this);
    chooseOutput->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnChooseOutputPath, this);
    m_convert->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnConvert, this);
    m_stop->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnStop, this);
    m_pause->Bind(wxEVT_BUTTON, &Raw2HighConverterDialog::OnPause, this);
    m_iniField->Bind(wxEVT_SET_FOCUS, &Raw2HighConverterDialog::OnIniFieldFocus, this);
    m_iniField->Bind(wxEVT_KILL_FOCUS, &Raw2HighConverterDialog::OnIniFieldKillFocus, this);
}

// Switches the ini field between its two looks and replaces its text: empty and upright for
// editing, the placeholder in italics on yellow otherwise. A caller with a path to show must set
// it after this call.
void Raw2HighConverterDialog::setIniEditState(bool edit)
{
    wxFont font = m_iniField->GetFont();
    font.SetStyle(edit ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
    m_iniField->SetFont(font);
    m_iniField->SetBackgroundColour(edit ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                         : PLACEHOLDER_COLOUR);
    m_iniField->ChangeValue(edit ? wxString() : PLACEHOLDER);
    m_iniField->Refresh();
}

void Raw2HighConverterDialog::OnIniFieldFocus(wxFocusEvent& event)
{
    // Only the placeholder is cleared; a path entered earlier stays when the field gets the focus
    // again.
    if (m_iniField->GetValue() == PLACEHOLDER) {
        setIniEditState(true);
    }
    // Skipped on, so that the text control does its own focus work, such as showing the caret.
    event.Skip();
}

void Raw2HighConverterDialog::OnIniFieldKillFocus(wxFocusEvent& event)
{
    const wxString text = m_iniField->GetValue();
    // A field left empty gets the placeholder back, and iniParser then uses the loaded
    // description.
    if (text == PLACEHOLDER || text.empty()) {
        setIniEditState(false);
    }
    event.Skip();
}

void Raw2HighConverterDialog::OnChooseIni(wxCommandEvent&)
{
    wxFileDialog chooser(this, "Choose an Ini file", wxEmptyString, wxEmptyString,
                         "Ini files (*.ini)|*.ini|Any files (*.*)|*.*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) {
        return;
    }
    // First the normal look, then the path: the other way round this call would wipe the path.
    setIniEditState(true);
    m_iniField->ChangeValue(chooser.GetDirectory() + DirHelper::getSeparator() +
                            chooser.GetFilename());
}

void Raw2HighConverterDialog::addInputFile(const wxString& path)
{
    // List and queue grow together, because converterEnded removes the first entry of both. The
    // output folder follows the newest file: "/logs/run1.raw" sets "/logs".
    m_inputList->Append(path);
    m_queue.Add(path);
    m_outputPath->ChangeValue(wxFileName(path).GetPath(wxPATH_GET_VOLUME));
}

void Raw2HighConverterDialog::OnAddInputFiles(wxCommandEvent&)
{
    wxFileDialog chooser(this, "Choose a Quor RawLog input file(s)", m_inputDir, wxEmptyString,
                         RawLogHelper::CHOOSER_WILDCARD, wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) {
        return;
    }
    const wxString dir = chooser.GetDirectory();
    // The chooser's paths: a path typed in full may lie outside its folder.
    wxArrayString paths;
    chooser.GetPaths(paths);
    // New files go behind those already queued. Duplicates are kept: a file chosen twice is
    // converted twice, and batchOutputPath gives the second result another name.
    for (const wxString& path : paths) {
        m_inputList->Append(path);
        m_queue.Add(path);
    }
    // Each choice of inputs replaces the output folder, even one typed by hand.
    m_outputPath->ChangeValue(dir);
    m_inputDir = dir + DirHelper::getSeparator();
    // Remembers the folder for the next time the window is opened; without a config it lasts as
    // long as this window.
    if (wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::GUI)) {
        config->SetPath("/paths");
        config->Write("r2hconvinput", m_inputDir);
        config->Flush();
        ConfigHelper::saveConfig(ConfigHelper::GUI);
    }
}

void Raw2HighConverterDialog::OnClearInputs(wxCommandEvent&)
{
    m_inputList->Clear();
    m_queue.Clear();
    // A running conversion goes on; its end takes nothing off the queue.
    m_runningQueued = false;
}

void Raw2HighConverterDialog::OnChooseOutputPath(wxCommandEvent&)
{
    wxDirDialog chooser(this, wxDirSelectorPromptStr, m_outputPath->GetValue());
    if (chooser.ShowModal() == wxID_OK) {
        m_outputPath->ChangeValue(chooser.GetPath());
    }
}

bool Raw2HighConverterDialog::iniParser()
{
    const wxString path = m_iniField->GetValue();
    // Only a path to an existing file is parsed. An empty field, the placeholder or a path without
    // a file leads to the loaded description further down.
    if (!path.empty() && path != PLACEHOLDER && wxFileName::FileExists(path)) {
        Logger::logText(Logger::MESSAGE, "Raw2HighConverterDialog::iniParser");
        std::unique_ptr<MTConfigData> description;
        try {
            description = MTConfigHelper::readMTConfigData(path, nullptr, nullptr);
        } catch (const std::exception& e) {
            // After an exception description is still null, so the test below handles it like a
            // reader that returned nothing.
            Logger::log(Logger::ERROR, "Raw2HighConverterDialog::iniParser() %s: %s", path,
                        e.what());
        }
        if (description == nullptr || description->getDatalogEntries().empty()) {
            m_problems.Add(wxString::Format(
                "The ini file %s cannot be read or has no datalog columns.", path));
            return false;
        }
        // Frees the description of an earlier batch. No converter can still be using it, since
        // OnConvert returns early while one exists.
        m_ownDescription = std::move(description);
        m_description = m_ownDescription.get();
        return true;
    }
    // Borrowed, not owned: m_ownDescription is left alone and only the pointer changes.
    m_description = MTConfigHelper::getMTConfigData();
    if (m_description == nullptr) {
        m_problems.Add("No ini description is loaded.");
        return false;
    }
    return true;
}

void Raw2HighConverterDialog::OnConvert(wxCommandEvent&)
{
    // One batch at a time: m_converter is set from the start of a conversion until its end has
    // been handled.
    if (m_converter != nullptr) {
        return;
    }
    m_convert->Disable();
    m_problems.Clear();
    // Names are kept apart within one batch only; a later batch starts again with the plain names.
    m_batchOutputs.clear();
    // Without a description no file is started. Either failure ends in finishBatch, which enables
    // Convert again and shows the reason. An empty queue ends there too, with no message.
    if (!iniParser() || !convertNext()) {
        finishBatch();
    }
}

wxString Raw2HighConverterDialog::batchOutputPath(const wxString& inputPath) const
{
    const wxString path = RawToHighLogConverter::outputPath(inputPath, m_outputPath->GetValue(),
                                                            m_extension->GetValue());
    // Two raw logs of one name from different folders: the second gets a
    // number instead of overwriting the first one's text log.
    wxString candidate = path;
    const wxFileName name(path);
    // If "/out/run.csv" is taken, the next tries are "/out/run-1.csv" and "/out/run-2.csv". Each
    // number is put on the original name, so suffixes do not pile up. Only outputs of this batch
    // count; files already on disk are not looked at.
    for (int k = 1; m_batchOutputs.count(candidate) != 0; ++k) {
        wxFileName numbered(name);
        numbered.SetName(wxString::Format("%s-%d", name.GetName(), k));
        candidate = numbered.GetFullPath();
    }
    return candidate;
}

bool Raw2HighConverterDialog::convertNext()
{
    // False means that nothing was started and the batch is over, either because the queue is
    // empty or because the start failed. After a failed start the file stays at the front, and the
    // files behind it wait for the next Convert.
    if (m_queue.empty()) {
        return false;
    }
    m_pause->Enable();
    return createConverterThread(m_queue[0], batchOutputPath(m_queue[0]));
}

bool Raw2HighConverterDialog::createConverterThread(const wxString& inputPath,
                                                    const wxString& outputPath)
{
    if (m_converter != nullptr) {
        return false;
    }
    // Held locally until it runs: every early return destroys it and leaves m_converter null, so
    // another attempt is possible.
    auto converter = std::make_unique<RawToHighLogConverter>(m_description);
    // The output is set only if the input was accepted, so getError speaks of the first step that
    // failed.
    if (!converter->setInputFile(inputPath) || !converter->setOutputFile(outputPath)) {
        m_problems.Add(converter->getError());
        return false;
    }
    // Both receivers are set before run, because the thread may report as soon as it starts.
    converter->setProgressObserver(m_relay.get());
    converter->setListener(this);
    if (!converter->run()) {
        Logger::logText(Logger::MESSAGE, "Can't create converter thread!");
        m_problems.Add(wxString::Format("Cannot start the conversion of %s.", inputPath));
        return false;
    }
    // The thread may already have ended here. Its report still waits in the event queue until this
    // handler returns, so converterEnded finds the converter and the fields below filled in.
    m_converter = std::move(converter);
    m_runningQueued = true;
    m_runningInput = inputPath;
    m_runningOutput = outputPath;
    // Recorded only after a successful start, so a failed one reserves no name.
    m_batchOutputs.insert(outputPath);
    return true;
}

void Raw2HighConverterDialog::onThreadStatus(int status)
{
    // The converter must not be destroyed from here: its destruction waits for the thread that is
    // making this call. Queued, the work runs later on the GUI thread.
    CallAfter([this, status] { converterEnded(status); });
}

void Raw2HighConverterDialog::converterEnded(int status)
{
    // Nothing is left to finish if the converter has already been stopped and released.
    if (m_converter == nullptr) {
        return;
    }
    // It has reported its end: the join waits only for its last return.
    m_converter.reset();
    // No outcome stops the batch: a problem is noted, and the next file is started all the same.
    switch (status) {
    case RawToHighLogConverter::DONE:
        break;
    case RawToHighLogConverter::TRUNCATED:
        m_problems.Add(wxString::Format("%s ends inside a data block: %s holds its complete "
                                        "blocks and says so in its last line.",
                                        m_runningInput, m_runningOutput));
        break;
    case RawToHighLogConverter::WRITE_FAILED:
        m_problems.Add(
            wxString::Format("The text log %s could not be written whole.", m_runningOutput));
        break;
    default:
        m_problems.Add(
            wxString::Format("The conversion of %s ended with status %d.", m_runningInput, status));
        break;
    }
    // The flag is false if the inputs were cleared during the run. Without it, files added after
    // the clearing would lose their first entry unconverted.
    if (m_runningQueued && !m_queue.empty()) {
        m_queue.RemoveAt(0);
        m_inputList->Delete(0);
    }
    m_runningQueued = false;
    // Runs after the removal, so the front of the queue is now the next file.
    if (!convertNext()) {
        finishBatch();
    }
}

// The single end of a batch, reached from OnConvert when nothing starts and from converterEnded
// when nothing follows. The buttons are reset before the message box, which blocks until it is
// answered.
void Raw2HighConverterDialog::finishBatch()
{
    m_stop->Disable();
    m_pause->Disable();
    m_convert->Enable();
    if (!m_problems.empty()) {
        wxString text;
        for (const wxString& p : m_problems) {
            Logger::log(Logger::ERROR, "Raw2HighConverterDialog: %s", p);
            text += p + "\n";
        }
        // Emptied before the box opens, as the box runs an event loop of its own; text already
        // holds the lines.
        m_problems.Clear();
        WindowHooks::messageBox(text, TITLE, wxOK | wxICON_ERROR, this);
    }
}

void Raw2HighConverterDialog::OnStop(wxCommandEvent&) {}

void Raw2HighConverterDialog::OnPause(wxCommandEvent&)
{
    if (m_converter == nullptr) {
        return;
    }
    // The label names what the next click will do, so it changes together with the state.
    if (m_converter->isPaused()) {
        m_pause->SetLabel("Pause");
        m_converter->resume();
    } else {
        m_pause->SetLabel("Resume");
        m_converter->pause();
    }
}

void Raw2HighConverterDialog::stopConverter()
{
    if (m_converter != nullptr) {
        // The thread has to end before the events are purged: until the reset returns it could
        // still queue progress or its end, and those calls would reach a window that is going
        // away.
        m_converter->stop();
        m_converter.reset();
    }
    // What the converter queued for this window is dropped with it.
    DeletePendingEvents();
    // Takes the window off the application's list of handlers with waiting events. The application
    // object can be gone already when a window is destroyed late.
    if (wxTheApp != nullptr) {
        wxTheApp->RemovePendingEventHandler(this);
    }
}

void Raw2HighConverterDialog::OnClose(wxCloseEvent&)
{
    // Stopped first, because Destroy only marks a frame for deletion at a later idle moment, and a
    // running converter would go on reporting until then.
    stopConverter();
    Destroy();
}
