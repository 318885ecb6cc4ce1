#pragma once

#include <wx/string.h>

#include <memory>

class QuorToolBarToolBase;

// Makes the toolbar tool that a layout item names.
class QuorToolBarToolFactory
{
public:
    QuorToolBarToolFactory() = delete;

    // The tool named name ("Devices", "ECUState", "GPS", "SerialMode",
    // "InputSource", "isLogging", "Play", "Pause", "Stop"; compared
    // exactly, case included) with the button id toolId; null for any
    // other name.
    static std::unique_ptr<QuorToolBarToolBase> create(const wxString& name, int toolId);
};
