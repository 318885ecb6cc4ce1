/*
 * Shows a file chooser made by the given factory and logs the picked path.
 */
#include "projects/WinceTest.h"

#include "base/Logger.h"

#include <wx/dialog.h>

void WinceTest::run(wxWindow* parent, const FileChooserFactory& makeChooser)
{
    std::unique_ptr<FileChooser> chooser =
        makeChooser(parent, 7, wxID_ANY, "Open file", wxDefaultPosition, wxSize(240, 320), wxDEFAULT_DIALOG_STYLE);
    // A null chooser is treated like a cancelled one: nothing is logged.
    if (chooser && chooser->ShowModal() == wxID_OK) {
        // The path is text, never a format.
        Logger::logText(Logger::MESSAGE, "file=" + chooser->getSelectedPath());
    }
}
