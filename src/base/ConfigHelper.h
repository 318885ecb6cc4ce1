#pragma once

#include <wx/string.h>

class wxConfigBase;
class SerialConfig;

// The two settings files and the few settings this layer reads itself.
// Each settings object has one current group shared by all its users:
// every user sets the group it needs right before reading or writing.
class ConfigHelper
{
public:
    enum Index { MAIN = 0, GUI = 1 };
    static constexpr const char* ECU_PORT_VARIABLE = "ORVEX_ECU_PORT";

    ConfigHelper() = delete;

    static void openConfig(int index);
    static wxConfigBase* getConfig(int index);
    static wxString getConfigFile(int index);
    static void createIfMissing(const wxString& path);

    // Writes the settings to a temporary file beside the old one and
    // renames it over it, so a failed save never leaves a truncated file.
    // False (and an error line) when the file could not be written, or
    // when it exists but could not be read at start-up: what it holds
    // would be lost.
    static bool saveConfig(int index);

    // False when settings object index came from a file that exists but
    // could not be read.
    static bool isReadable(int index);

    // Reads "port" and "baudrate" of group and leaves it the current group;
    // a group the settings lack is not created: its defaults are read and
    // the current group is the root.
    static void loadSerialConfig(const wxString& group, SerialConfig* config);
    // The ECU port settings. A port named by the environment variable
    // ORVEX_ECU_PORT takes the place of the file's for this run only
    // (scripts/run --sim points the program at its simulated unit so);
    // saving never writes it to the file.
    static SerialConfig* getEcuSerialConfig();
    static SerialConfig* getGpsSerialConfig();
    static bool saveEcuSerialConfig();
    static bool saveGpsSerialConfig();

    static wxString readString(const wxString& group, const wxString& key,
                               const wxString& defaultValue);
    static wxString getDevicePath();
    static wxString readDeviceString(const wxString& key, const wxString& defaultValue);

    // Drops both settings objects (tests reopen them on another folder).
    static void closeAll();
};
