#pragma once

#include "core/ThreadStatusSender.h"

#include <wx/string.h>

#include <atomic>
#include <memory>

class MTConfigData;
class ObserverBase;
class RTDataInputRawLog;
class RTDataLogWriter;
class RTDataMgrFacade;

// Converts one raw log into one text log on a thread of its own, through a
// private copy of the live decoding path: its own data manager, the raw log
// as that manager's only input and a text log writer as its only viewer.
// The text log holds one line per record, in file order. Progress goes to
// an observer a few times per second, the end status to the listener, both
// from the converter's thread; the text log is closed before the listener
// hears of the end.
//
// Use: construct, setInputFile, setOutputFile, setProgressObserver,
// setListener, run. pause and resume act once per record; stop (or the
// destructor) ends the conversion at the next record and joins the thread.
// One object converts one file.
class RawToHighLogConverter : public ThreadStatusSender
{
public:
    // End statuses.
    enum Status
    {
        DONE = 0,          // every record converted
        STOPPED = 1,       // stopped by its owner; the text log says so
        NOT_READY = -1,    // no input or output was set
        TRUNCATED = -2,    // the raw log ends inside a data block: its complete
                           // blocks are converted and the text log says so
        WRITE_FAILED = -3, // the text log could not be written whole
    };

    // The description decodes the records and gives the columns; it and
    // the progress observer must outlive the converter.
    explicit RawToHighLogConverter(MTConfigData* description);
    // Stops and joins the thread, then closes the text log and the raw log.
    ~RawToHighLogConverter() override;

    void setDescription(MTConfigData* description) { m_description = description; }

    // Opens the raw log and reads its header and first block. False (see
    // getError) when it cannot be read or is no raw log.
    bool setInputFile(const wxString& path);
    // Creates or empties the text log and writes its header lines. False
    // (see getError) without an input, when the path names the input file
    // itself (which is left untouched), or when it cannot be created.
    bool setOutputFile(const wxString& path);
    // Not owned; may stay null.
    void setProgressObserver(ObserverBase* observer) { m_observer = observer; }
    // Why the last setInputFile or setOutputFile failed, for the user.
    const wxString& getError() const { return m_error; }
    // The raw log's error code of the last setInputFile (0 when it was
    // read).
    int getInputError() const { return m_inputError; }

    // The thread reads no further record until it is resumed.
    void pause() { setEnable(false, false); }
    void resume() { setEnable(true, false); }
    bool isPaused() const { return !isEnabled(); }

    // The whole conversion on the calling thread (the thread's body): the
    // end status. The text log is closed when it returns.
    int convert();
    // Value lines written so far.
    long getLineCount() const { return m_lines; }

    // The text log's path for a raw log: the directory (the raw log's own
    // when empty), its name without its last extension, and "." plus the
    // extension unless that is empty. "/in/a.b.quorlog", "/out", "csv"
    // gives "/out/a.b.csv".
    static wxString outputPath(const wxString& inputPath, const wxString& directory,
                               const wxString& extension);

protected:
    void Entry() override;

private:
    void reportProgress();
    void closeOutput();

    // Declared before the writer, so the writer (a viewer of the manager)
    // goes first; the manager owns the input.
    std::unique_ptr<RTDataMgrFacade> m_rtDataMgr;
    std::unique_ptr<RTDataLogWriter> m_writer;
    RTDataInputRawLog* m_input = nullptr;
    MTConfigData* m_description;
    ObserverBase* m_observer = nullptr;
    wxString m_inputPath;
    wxString m_error;
    int m_inputError = 0;
    std::atomic<long> m_lines{0};
};
