#pragma once

#include "projects/FirmwareConfigItem.h"
#include "projects/GearRatioMap.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <functional>
#include <unordered_map>

class CarParameters;
class SymbolTest;
class wxFrame;
class wxStatusBar;
class wxTextCtrl;
class wxWindow;

// Settings key to value, as read from one settings group.
using SettingsEntryMap = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;
// Parameter name to flag; the same type the ini reader takes as its
// condition switches.
using ParamFlagMap = std::unordered_map<wxString, bool, wxStringHash, wxStringEqual>;

// The project store: the current project (a "session" in the settings),
// its parameter flags, torque and drivetrain settings and file list, all
// kept in the main settings file under "/sessions/". Process-wide state,
// GUI thread only.
//
// Every operation that works under a settings path puts the main settings
// object's path back as it found it. Reads never create groups, so a
// project that was only looked at never appears in the project list.
//
// The store is window-free: the status bar, the log window, message boxes
// and the directory chooser are reached through hooks that the windows
// install (and tests answer).
class Helper
{
public:
    Helper() = delete;

    // Current session.
    static wxString getCurrentSession();
    // False, with a warning, for a name that cannot be a settings group.
    static bool setCurrentSession(const wxString& name);
    static void loadCurrentSession();
    // Stores "currSession" and saves the main settings file; then shows
    // the session. False when the file was not written.
    static bool saveCurrentSession();
    static void setSessionDir(const wxString& name, const wxString& directory);
    static wxString getSessionDir();

    // Not empty or blank, no "/" or "\", no control character, not "."
    // or "..".
    static bool isValidSessionName(const wxString& name);

    // The command-line rule: the session directory is the path's directory
    // part; the name is its last directory name, prefixed with the one
    // before it ("golf-firmware2") when the last begins with "firmware" or
    // "n3". False when the name would not be a valid session name.
    static bool sessionFromPath(const wxString& path, wxString& name, wxString& directory);
    // Applies the rule (a relative path is taken below relativeTo) and sets
    // the session and its directory; a refused path changes nothing.
    static bool setSessionFromPath(const wxString& path, const wxString& relativeTo = wxString());

    // Sessions and groups.
    static void getGroupArray(const wxString& path, wxArrayString& names);
    // A project name, or project + "/" + one of the six item types.
    // False when refused or when the file was not written.
    static bool deleteSession(const wxString& name);
    // Asks "Delete project ... and all its settings?" and deletes the
    // project on Yes; a save that fails is shown. True when deleted.
    static bool askToDeleteSession(const wxString& name, wxWindow* parent);
    static void getEntryHash(const wxString& path, SettingsEntryMap& entries);

    // Parameters.
    static void getProjectParams(ParamFlagMap& flags, const wxString& path);
    static void getSessionParams(ParamFlagMap& flags);

    // Torque and drivetrain.
    static double getSessionTorqueParam(const wxString& expression, double fallback);
    static double getTorqueParam(const wxString& key, double fallback);
    // New maps and objects below are owned by the caller.
    static GearRatioMap* getDrivetrainParams();
    static CarParameters* getCarParameters();

    // Project file list.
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

    // Status bar and log window, through the hooks the windows install.
    using StatusTextHook = std::function<void(const wxString& text, int field)>;
    struct LogWindowHooks
    {
        std::function<void(const wxString& text)> append;
        std::function<void()> clear;
    };
    static void setStatusTextHook(StatusTextHook hook);
    static void setLogWindowHooks(LogWindowHooks hooks);
    // The windows behind the hooks; these three live in the window library
    // (orvex_projects_gui). A window that goes is dropped by itself; null
    // removes the hook.
    static void setStatusBar(wxStatusBar* bar);
    static void setLogWindow(wxTextCtrl* logWindow);
    // Message boxes and the directory chooser become real modal dialogs.
    static void useWindowDialogs();
    static void setStatusText(const wxString& text, int field);
    static void showCurrentSession();
    static void setFrame(wxFrame* frame);
    static void clearLog();
    static void Message(const wxString& text);
    static void Message(const wxArrayString& lines);
    static void dumpLines(const wxString& name, const wxArrayString& lines, const wxString& what);

    // Dialogs. Without a hook a message box only logs its text and answers
    // No (Yes/No boxes) or OK, and the directory chooser answers Cancel.
    using MessageBoxHook = std::function<int(const wxString& message, const wxString& caption,
                                             long style, wxWindow* parent, int x, int y)>;
    // The chosen directory, empty on Cancel.
    using DirChooserHook =
        std::function<wxString(wxWindow* parent, const wxString& title, const wxString& startPath)>;
    static void setMessageBoxHook(MessageBoxHook hook);
    static void setDirChooserHook(DirChooserHook hook);
    static int messageBox(const wxString& message, const wxString& caption, long style,
                          wxWindow* parent = nullptr, int x = -1, int y = -1);
    // The chosen directory with a trailing "/", empty on Cancel.
    static wxString selectDirectory(wxWindow* parent, const wxString& title,
                                    const wxString& startPath, const wxString& basePath, bool ask);

    // Working directory.
    static void initCwd(const wxString& directory);
    static void SetCwd();
    static wxString GetCwd();

    static wxString joinStrings(const wxArrayString& strings, const wxString& separator);
    static wxString getEcuFileName(const wxString& path);

    static void initSymbolTest();
    static SymbolTest* getSymbolTest(const wxString& name);
};
