#pragma once

#include "tools/SignalGen.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Runs the signal generator from a list of strings: the generator panel's
// fields, or the words of a trigger.ini file (a command line, "signalgen"
// and the six arguments, spread over any number of lines). One call writes
// at most one WAV file, into the directory that goes with it.
class SignalGenWx : public SignalGen
{
public:
    SignalGenWx() = default;
    ~SignalGenWx() override = default;

    // Reads trigger.ini and writes its file beside it; the code of generate.
    int run(const wxString& iniPath);
    // 0, or 1 when the file cannot be opened. Keeps the file's directory
    // and appends the blank-separated words of every line to list.
    int readIniFile(const wxString& path, wxArrayString& list);
    // 0 when the file was written; else the refusal code of parse_args,
    // the open code or the write code. A refused list writes nothing.
    int generate(const wxArrayString& list, const wxString& dir);
    // Every entry in the C library's encoding, each printed on its own line.
    void toArgv(const wxArrayString& list, std::vector<std::string>& argv);
    // The output name on the console, and it and its full path in the log.
    void logTriggerFile();

    const wxString& triggerDir() const { return m_triggerDir; }
    // Why the last generate wrote no file; empty after a written file.
    const wxString& failure() const { return m_failure; }

private:
    wxString m_triggerDir;
    wxString m_failure;
};
