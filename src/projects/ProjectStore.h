#pragma once

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

class wxWindow;

// Settings key to value, as read from one settings group.
using SettingsEntryMap = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;
// Parameter name to flag; the same type the ini reader takes as its
// condition switches.
using ParamFlagMap = std::unordered_map<wxString, bool, wxStringHash, wxStringEqual>;

// The project store: the current project (a "session" in the settings) and
// the projects kept in the main settings file under "/sessions/", with
// their parameter flags. Process-wide state, GUI thread only.
//
// Every operation that works under a settings path puts the main settings
// object's path back as it found it. Reads never create groups, so a
// project that was only looked at never appears in the project list.
class ProjectStore
{
public:
    ProjectStore() = delete;

    // Current session.
    static wxString getCurrentSession();
    // False, with a warning, for a name that cannot be a settings group.
    static bool setCurrentSession(const wxString& name);
    static void loadCurrentSession();
    // Stores "currSession" and saves the main settings file; then shows
    // the session. False when the file was not written.
    static bool saveCurrentSession();
    // "Project: " and the current session in the status bar's third field.
    static void showCurrentSession();
    static void setSessionDir(const wxString& name, const wxString& directory);
    static wxString getSessionDir();

    // Not empty or blank, no "/" or "\", no control character, not "."
    // or "..".
    static bool isValidSessionName(const wxString& name);
    // The settings group of a project.
    static wxString sessionPath(const wxString& session);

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
    // project on Yes; a save that fails is shown. The current project is
    // refused with a box that says why. True when deleted.
    static bool askToDeleteSession(const wxString& name, wxWindow* parent);
    static void getEntryHash(const wxString& path, SettingsEntryMap& entries);

    // Parameters.
    static void getProjectParams(ParamFlagMap& flags, const wxString& path);
    static void getSessionParams(ParamFlagMap& flags);
};
