#pragma once

#include <wx/string.h>

#include <memory>

class QUORLogParser;
class wxWindow;

// The folder of text logs the race and mixture windows read: asks for it
// and reads every "*.xls" below it, subfolders included.
class RaceLogFolder
{
public:
    RaceLogFolder() = delete;

    // The reader holding the logs, or none when the choice was cancelled or
    // the folder holds no log.
    static std::unique_ptr<QUORLogParser> chooseAndRead(wxWindow* parent, const wxString& message,
                                                        const wxString& startPath);
};
