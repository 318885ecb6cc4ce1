#pragma once

#include "base/Observable.h"
#include "firmware/CompareResult.h"
#include "link/CommunicationBase.h"
#include "projects/FirmwareConfigItem.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FirmwareConfig;
class QuorProtocol;

// Moves the unit's configuration between the files and the unit through
// the text commands of its menu: fetches its dumps, uploads a command
// list, compares both sides and saves the dumps. Reports to its observers
// (progress and the Debug page) and through integer results; owns no
// window. One instance serves one operation.
class Firmware : public Observable
{
public:
    using StringHash = std::unordered_map<wxString, wxString>;

    // What getConfig asks for.
    enum FetchFlags { FETCH_SCALARS = 1, FETCH_TABLES = 2 };
    // Results of configMgr and configDownloadMgr.
    enum Result {
        CONFIG_EQUAL = 0,
        CONFIG_DIFFERENT = 1,
        DOWNLOAD_FAILED = -1,
        UPLOAD_FAILED = -2,
        NOTHING_FETCHED = -3,
        UPLOAD_REFUSED = -4,
        // A file could not be written; getFileError tells why.
        FILE_NOT_WRITTEN = -5,
        // A dump failed its check; getDownloadError tells which and how.
        DOWNLOAD_INCOMPLETE = -6,
        // A dump could not be checked; getDownloadError tells which and why.
        DOWNLOAD_UNCHECKED = -7,
    };
    // The fixed maximum a fetch announces; the line count may pass it.
    static constexpr int FETCH_PROGRESS_MAXIMUM = 300;
    // A dump ends at the first read that stays empty this long: the
    // longest pause the link bridges inside a reply. A pause of up to this
    // long between or inside lines is taken as part of the dump.
    static constexpr int LINE_TIMEOUT_MS = CommunicationBase::MAX_REPLY_PAUSE_MS;

    // The protocol is borrowed.
    explicit Firmware(QuorProtocol* protocol);
    ~Firmware() override;
    Firmware(const Firmware&) = delete;
    Firmware& operator=(const Firmware&) = delete;

    // Sends "mcd" (flag bit 0) and/or "mct" (bit 1) and reads the reply
    // lines into a new configuration, each read's bytes also written to
    // dump (after three identity comment lines) when one is given. None,
    // with an error message to the observers, when no configuration line
    // came or the unit did not stop sending.
    std::unique_ptr<FirmwareConfig> getConfig(int flags, std::ostream* dump);
    // 0 when every line was sent, else the first negative send result.
    int sendArray(const wxArrayString& lines);
    // Brings the unit into its menu and sends the lines: a negative state
    // result, -80 when the unit is not in its menu, else sendArray's.
    int sendConfig(const wxArrayString& lines);
    // Uploads the configuration when upload is set, then fetches both
    // dumps and reports the differences: CONFIG_EQUAL, CONFIG_DIFFERENT,
    // UPLOAD_REFUSED (an incomplete list; nothing sent), UPLOAD_FAILED or
    // NOTHING_FETCHED.
    int configMgr(FirmwareConfig* config, bool upload);
    // Fetches the "mcd" dump for the first "config_download" item's file
    // and the "mct" dump for the second's, and replaces both files only
    // when both dumps were checked whole: 0 (getSavedFiles names them),
    // DOWNLOAD_FAILED when a fetch brought no configuration,
    // DOWNLOAD_INCOMPLETE when a dump failed a check, DOWNLOAD_UNCHECKED
    // when a check could not be made (the files keep their old content;
    // keepBeside saves the new dumps beside them), or FILE_NOT_WRITTEN.
    //
    // The unit announces no count. A dump is whole when its last line
    // ended; the scalar dump holds every key of the file set's "header"
    // (global.h), the table dump every row of every table, each with all
    // its cells; and neither lacks a key the file's last dump of the same
    // unit held. Units are the same only when their identity lines are
    // equal and were read (no "INVALID"); the Tirel's is its serial number.
    int configDownloadMgr(const FirmwareConfigItemArray& items);
    // After DOWNLOAD_INCOMPLETE or DOWNLOAD_UNCHECKED: writes the new
    // dumps to getBesidePaths. False, with getFileError set, when one
    // cannot be written.
    bool keepBeside();
    // Where keepBeside would write the last download's dumps.
    wxArrayString getBesidePaths() const;
    // Beside a dump file: "mcd-saved.txt" gives "mcd-saved-new.txt".
    static wxString besidePath(const wxString& path);
    // The files the last download (or keepBeside) wrote.
    const wxArrayString& getSavedFiles() const { return m_savedFiles; }
    // What the last download could not compare, for the user; empty when
    // every check was made.
    const wxString& getDownloadNote() const { return m_downloadNote; }
    // The configuration of a file set's "header" and active "config"
    // items; none when the headers hold no symbol, or when one of the
    // files cannot be read (getFileError tells which): a configuration
    // short of a file would be compared or sent in part.
    std::unique_ptr<FirmwareConfig> getFirmwareConfig(const FirmwareConfigItemArray& items);
    // The cause of the last file that could not be read or written, for
    // the user; empty when none.
    const wxString& getFileError() const { return m_fileError; }
    // Which dumps of the last download failed their check or could not be
    // checked, how, and which files kept their content, for the user;
    // empty when none.
    const wxString& getDownloadError() const { return m_downloadError; }

    // Why a file ("firmware", "header", ... as what) could not be read.
    static wxString readFailure(const wxString& what, const wxString& path);
    // The difference report, one observer message per line.
    void printDiff(const CompareResult& result, const StringHash& fileMap, const StringHash& unitMap);

    // Sends every line of a text file, one write each: 0, -1 when the file
    // cannot be read, or the first negative send result.
    int sendFile(const wxString& path);
    // Reads reply lines as a fetch does, without a command, into a text
    // file: 0, or -1 when the unit did not stop sending or the file could
    // not be written.
    int readConfigLines(const wxString& path);
    // Sends the thirteen one-wire bytes and returns the first 16 bytes of
    // the answer as " %02X" groups.
    wxString readOneWireId();
    // The absolute path of the first "firmware" item; empty without one.
    static wxString getFirmwareFile(const FirmwareConfigItemArray& items);
    // The absolute paths of the active "firmware_patch" items.
    static wxArrayString getPatchFiles(const FirmwareConfigItemArray& items);

    // The keys the upload list of config would write (scalars the header
    // places within reach, cells of its tables) that unitMap lacks.
    static wxArrayString unreturnedKeys(const FirmwareConfig& config, const StringHash& unitMap);

private:
    // Reads lines until an empty line or a quiet time-out, handing each
    // whole line (and the empty one that ends the dump) to take. The number
    // handed, or -1 when the unit did not fall silent within the model's
    // key limit.
    int readLines(const std::function<void(const std::string& bytes)>& take);
    void reportSorted(const wxString& heading, wxArrayString keys,
                      const std::function<wxString(const wxString& key)>& line);

    // Keeps the cause, logs it and tells the observers.
    void fileFailed(const wxString& cause);
    // Reads and drops what the unit still sends until the line has been
    // quiet for a dump's time-out: the bytes dropped.
    int discardRest();

    QuorProtocol* m_protocol;
    wxString m_lineLabel;
    wxString m_fileError;
    wxString m_downloadError;
    wxString m_downloadNote;
    wxArrayString m_savedFiles;
    // The last download's dumps that were not saved: file and bytes.
    std::vector<std::pair<wxString, std::string>> m_unsaved;
    // The last fetch's last line came without its line end.
    bool m_lastLineCut = false;
};
