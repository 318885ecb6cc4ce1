/*
 * Gives the main window's menu items and their handlers one shared name for each command. The
 * objects are only declared here; extern is needed because a const at namespace scope would
 * otherwise be private to each source file. As their values are known only at run time they cannot
 * serve as case labels, so handlers compare the event's id with if and else. A new command needs a
 * declaration here and one definition in a source file.
 */
#pragma once

#include <wx/windowid.h>

// The main window's command ids. Each is taken from the library's id
// allocator when the program starts; nothing relies on their values.
extern const wxWindowIDRef ID_FIRMWARE_INFO;
extern const wxWindowIDRef ID_VERIFY_FIRMWARE;
extern const wxWindowIDRef ID_UPLOAD_FIRMWARE;
extern const wxWindowIDRef ID_VERIFY_CONFIG;
extern const wxWindowIDRef ID_UPLOAD_CONFIG;
extern const wxWindowIDRef ID_DOWNLOAD_CONFIG;
extern const wxWindowIDRef ID_CLEAR_LOG;
extern const wxWindowIDRef ID_QUIT;
extern const wxWindowIDRef ID_RESET_LAYOUT;
extern const wxWindowIDRef ID_RAW_LOG_CONVERTER;
// OnAddGauge uses a gauge id to find the item's label in the Tools menu, which becomes the gauge's
// name.
extern const wxWindowIDRef ID_ADD_QUOR_GAUGE;
extern const wxWindowIDRef ID_ADD_DIGITAL_GAUGE;
extern const wxWindowIDRef ID_ADD_TEXT_GAUGE;
extern const wxWindowIDRef ID_ADD_GRAPH_GAUGE;
extern const wxWindowIDRef ID_ADD_OTHER_GAUGE;
extern const wxWindowIDRef ID_INPUT_NONE;
extern const wxWindowIDRef ID_INPUT_ECU;
extern const wxWindowIDRef ID_INPUT_RAWFILE;
// Handled exactly like ID_INPUT_RAWFILE, but never marked by selectInputItem.
extern const wxWindowIDRef ID_INPUT_FILE_DIALOG;
extern const wxWindowIDRef ID_INPUT_SPARE_A;
extern const wxWindowIDRef ID_INPUT_SPARE_B;
extern const wxWindowIDRef ID_RACE_ANALYZER;
extern const wxWindowIDRef ID_GENERATE_TRIGGER;
extern const wxWindowIDRef ID_SERIAL_PORT_CONFIG;
extern const wxWindowIDRef ID_PROJECTS_PARAMETER_CONFIG;
extern const wxWindowIDRef ID_PROJECTS_TORQUE_CONFIG;
extern const wxWindowIDRef ID_LOGGER_SCREEN;
extern const wxWindowIDRef ID_TRIGGERCALC_TEST;
extern const wxWindowIDRef ID_MIXTURE_TABLE_TEST;
extern const wxWindowIDRef ID_SOUND_TEST;
extern const wxWindowIDRef ID_LOG_ANALYZE;
extern const wxWindowIDRef ID_WINCE_TEST;
extern const wxWindowIDRef ID_GO_TO_STATE;
// Greyed while a flood runs; OnSFlood takes any other id as a stop.
extern const wxWindowIDRef ID_SFLOOD_START;
extern const wxWindowIDRef ID_SFLOOD_STOP;
extern const wxWindowIDRef ID_MMC_LOG_START;
extern const wxWindowIDRef ID_MMC_LOG_STOP;
extern const wxWindowIDRef ID_MMC_LOG_ERASE;
extern const wxWindowIDRef ID_MMC_LOG_SAVE;
extern const wxWindowIDRef ID_CONVERT_LAST_LOG;
extern const wxWindowIDRef ID_OPEN_LAST_LOG;
extern const wxWindowIDRef ID_HELP_TOPICS;
extern const wxWindowIDRef ID_ABOUT;
extern const wxWindowIDRef ID_NEW_PROJECT_WIZARD;
extern const wxWindowIDRef ID_SHOW_PROJECT;
extern const wxWindowIDRef ID_MENU_STATE;
extern const wxWindowIDRef ID_SESSION_DIALOG;
extern const wxWindowIDRef ID_SET_OFFLINE;
extern const wxWindowIDRef ID_SET_ONLINE;
extern const wxWindowIDRef ID_TUNING_IO_FILES;
extern const wxWindowIDRef ID_TUNING_IO_ECU;
