#pragma once

#include "core/RTDataViewerBase.h"
#include "description/MTConfigData.h"

#include <wx/string.h>

#include <cstdio>
#include <string>
#include <vector>

// A viewer that writes every update as one tab-separated line of a text
// log, one column per Datalog entry of the description. Before each line it
// puts two derived values into the map: "time", seconds rebuilt from the
// unit's seconds counter "secl" and the line count, and "gpsCaptureLine",
// the distance in lines to the frame at which the last GPS sentence began
// (from "capturedIdx").
//
// File: "#orVEX", then the column names each followed by a tab, then one
// line per update, each value followed by a tab.
class RTDataLogWriter : public RTDataViewerBase
{
public:
    enum Mode { WRITE, APPEND };

    // The columns are not owned and must outlive the writer.
    explicit RTDataLogWriter(const MTConfigData::DatalogList& columns);
    // Leaves its manager, then closes the file.
    ~RTDataLogWriter() override;

    // Opens path (rw for everybody, less the umask): WRITE creates or
    // truncates, APPEND adds at the end. Writes the two header lines. False,
    // with nothing changed, when the file cannot be opened.
    bool set(const wxString& path, Mode mode);
    const wxString& getFileName() const { return m_fileName; }
    // The raw log's records per block (the converter); live logging keeps 1.
    void setRecordsPerBlock(int n) { m_recordsPerBlock = n; }
    // Live logs reach the file line by line; a conversion lets the stream
    // buffer them and flushes at the end.
    void setFlushEachLine(bool on) { m_flushEachLine = on; }
    // Appends "#" + text as a line of its own (a line the log reader skips).
    void writeComment(const wxString& text);
    // Flushes the file; true when every line so far reached it.
    bool flush();

    void SetValue(double) override {}
    // Writes one line (or only computes the derived values without a file).
    void refresh(RTDataValueMap& values) override;
    // Every column's name with 0.0 unless present.
    void addRequests(RTDataValueMap& values) override;
    void SetValueIdx(int) override {}

    double getCurrentTime() const { return m_currMilliSec; }
    double getInterval() const { return m_interval; }

private:
    struct Column
    {
        wxString name;
        bool isInt;
        std::string format; // UTF-8
    };

    // Finds where the derived values and the columns live in the map.
    void bindSlots(RTDataValueMap& values);
    void captureIdx();
    void ecuElapsedTime();
    void close();

    std::vector<Column> m_columns;
    std::FILE* m_file = nullptr;
    wxString m_fileName;
    std::string m_line;

    double m_interval = 0.07;
    unsigned int m_lineCount = 0;
    unsigned int m_firstTickLine = 0;
    unsigned int m_tickCount = 0;
    double m_currMilliSec = 0.0;
    double m_baseTime = 0.0;
    double m_lastTickLine = 0.0;
    double m_prevSeconds = 0.0;
    double m_currSeconds = 0.0;

    int m_captureLine = 0;
    int m_prevCaptureIdx = 0;
    int m_recordsPerBlock = 1;
    int m_repeatCount = 0;

    bool m_flushEachLine = true;
    bool m_writeFailed = false;

    // Places in the values map of the current request set (see bindSlots).
    const RTDataValueMap* m_slotsMap = nullptr;
    unsigned m_slotsGeneration = 0;
    double* m_capturedIdx = nullptr;
    double* m_captureLineValue = nullptr;
    double* m_seconds = nullptr;
    double* m_time = nullptr;
    std::vector<const double*> m_columnSlots;
};
