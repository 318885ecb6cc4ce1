#pragma once

#include "projects/FirmwareConfigItem.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// A project's file list in the main settings file: its items, one group
// per item under "/sessions/" + project + "/" + item type + "/" + number,
// and the default items of a type the project has none of. GUI thread
// only; every operation puts the settings object's path back as it found
// it.
class ProjectFileList
{
public:
    ProjectFileList() = delete;

    static void getDefaultConfigItems(const wxString& type, FirmwareConfigItemArray& items);
    static FirmwareConfigItem* getParentFirmwareConfigItem(const wxString& parentName,
                                                           const FirmwareConfigItemArray& items);
    static void linkConfigItemParents(FirmwareConfigItemArray& items);
    static FirmwareConfigItem* loadConfigItem(const wxString& path);
    static bool saveConfigItem(const wxString& session, int number, FirmwareConfigItem* item);
    static void loadConfigItemArray(const wxString& session, const wxString& type,
                                    FirmwareConfigItemArray& items);
    static bool saveConfigItemArray(const wxString& session, const FirmwareConfigItemArray& items);
    // The project's items of these types replaced by the list's, in one
    // save: the types' groups go, every item of the list is written, the
    // project becomes current. False when refused or when the file was not
    // written: it then stays on disk as it was, and the current project
    // stays (the new items are kept in memory only).
    static bool replaceConfigItems(const wxString& session, const wxArrayString& types,
                                   const FirmwareConfigItemArray& items);

    // The name of the unit's copy of a configuration file: "config.txt"
    // gives "config-ecu.txt" in the same directory.
    static wxString getEcuFileName(const wxString& path);
};
