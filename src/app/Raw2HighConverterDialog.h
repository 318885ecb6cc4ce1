#pragma once

#include "core/ThreadStatusListener.h"

#include <wx/arrstr.h>
#include <wx/frame.h>

#include <memory>
#include <set>

class MTConfigData;
class ObserverBase;
class ProgressBarObserverWidget;
class RawToHighLogConverter;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxTextCtrl;

// The window in which the user converts raw logs into text logs: a queue
// of raw logs, an optional ini file whose description decodes them, the
// output extension and folder. Convert runs one converter per queued file,
// one after another, and takes each file off the queue when it is done;
// whatever went wrong is shown once, when the batch ends.
//
// The converter reports from its own thread through calls queued to this
// window; closing the window stops the converter at its next record, joins
// it and drops what it queued.
class Raw2HighConverterDialog : public wxFrame, public ThreadStatusListener
{
public:
    explicit Raw2HighConverterDialog(wxWindow* parent);
    ~Raw2HighConverterDialog() override;

    // Queues a raw log and makes its folder the output folder.
    void addInputFile(const wxString& path);

    // From the converter's thread: hands the end to the GUI thread.
    void onThreadStatus(int status) override;

    // Chooses the description of the next batch: the ini file named in the
    // ini field, else the one loaded at start-up. False (the reason noted
    // for the user) when it cannot be read.
    bool iniParser();
    // Starts the first queued file; false when nothing was started.
    bool convertNext();
    bool createConverterThread(const wxString& inputPath, const wxString& outputPath);
    // The ini field's two looks: the placeholder (false) or an empty field
    // to type a path into (true).
    void setIniEditState(bool edit);

    const wxArrayString& getQueue() const { return m_queue; }
    bool isConverting() const { return m_converter != nullptr; }
    // The running converter, or null.
    const RawToHighLogConverter* getConverter() const { return m_converter.get(); }
    static const wxString PLACEHOLDER;

    void OnChooseIni(wxCommandEvent& event);
    void OnAddInputFiles(wxCommandEvent& event);
    void OnClearInputs(wxCommandEvent& event);
    void OnChooseOutputPath(wxCommandEvent& event);
    void OnConvert(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnPause(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIniFieldFocus(wxFocusEvent& event);
    void OnIniFieldKillFocus(wxFocusEvent& event);

private:
    class ProgressRelay;

    void buildControls();
    // The end of a conversion, on the GUI thread.
    void converterEnded(int status);
    void finishBatch();
    void stopConverter();
    // The output path of the first queued file, distinct from every output
    // of this batch so far.
    wxString batchOutputPath(const wxString& inputPath) const;

    wxTextCtrl* m_iniField = nullptr;
    wxListBox* m_inputList = nullptr;
    wxCheckBox* m_concatenate = nullptr;
    wxTextCtrl* m_extension = nullptr;
    wxTextCtrl* m_outputPath = nullptr;
    ProgressBarObserverWidget* m_progress = nullptr;
    wxButton* m_addInputs = nullptr;
    wxButton* m_convert = nullptr;
    wxButton* m_stop = nullptr;
    wxButton* m_pause = nullptr;

    wxArrayString m_queue;
    // The running file is still the first entry (the queue was not cleared
    // since it started).
    bool m_runningQueued = false;
    wxString m_runningInput;
    wxString m_runningOutput;
    std::set<wxString> m_batchOutputs;
    wxArrayString m_problems;

    // The batch's description: the start-up one or m_ownDescription.
    MTConfigData* m_description = nullptr;
    std::unique_ptr<MTConfigData> m_ownDescription;
    wxString m_inputDir;

    std::unique_ptr<ProgressRelay> m_relay;
    // Declared last: it goes first, joined, while everything it reports to
    // is still there.
    std::unique_ptr<RawToHighLogConverter> m_converter;
};
