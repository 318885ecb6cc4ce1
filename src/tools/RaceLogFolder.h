#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class QUORLogParser;
class wxWindow;

// The folder of text logs the race and mixture windows read: asks for it
// and reads every text log below it, subfolders included.
class RaceLogFolder
{
public:
    RaceLogFolder() = delete;

    // The reader holding the logs, or none when the choice was cancelled or
    // the folder holds no log; folder is the folder chosen (empty when
    // cancelled).
    static std::unique_ptr<QUORLogParser> chooseAndRead(wxWindow* parent, const wxString& message,
                                                        const wxString& startPath, wxString& folder);
    // The text logs below folder, in sorted order: "*.xls", and the ".log"
    // and ".csv" files the workstation's text-log control and converter
    // write (those that begin with its "#orVEX" line).
    static wxArrayString listLogs(const wxString& folder);
    // What a window shows in place of its table when the folder holds no log.
    static wxString noLogText(const wxString& folder);
};
