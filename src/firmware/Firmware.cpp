/*
 * Moves configurations between files and the unit: it uploads a file's keys and compares them with
 * what the unit sends back, and downloads the unit's scalar and table dumps to disk. readLines()
 * cuts the incoming stream into lines, getConfig() parses them into a FirmwareConfig, and
 * configMgr() and configDownloadMgr() build on that. A download is held in m_unsaved until it has
 * been checked; a doubtful one stays there, so keepBeside() can write it next to the old files
 * afterwards. Causes of failure are left in members and sent to the observers, while the return
 * codes tell the outcome.
 */
#include "firmware/Firmware.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "base/UnicodeHelper.h"
#include "description/ConfigKeyValues.h"
#include "description/ConfigTableDesc.h"
#include "description/FirmwareConfig.h"
#include "expr/ParserBase.h"
#include "firmware/HashCompare.h"
#include "link/CommunicationBase.h"
#include "link/EcuIds.h"
#include "link/FirmwareInfo.h"
#include "link/QuorProtocol.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

// Two bytes long, and readLines() and discardRest() count it as a plain 2, so a line end of
// another length needs a change in both.
const char LINE_END[] = "\r\n";
const wxString NONE_FOUND = "None! GOOD!!!";
const wxString NO_CONFIGURATION = "Error: no configuration received from the ECU!";
const wxString ENDLESS_DUMP = "Error: the ECU did not stop sending its configuration!";

// The unit stops writing at the first command it cannot take; a text file
// to send is no bigger than a configuration file.
constexpr size_t MAX_SEND_FILE_SIZE = 16 * 1024 * 1024;

// Item lists are walked with 16-bit positions.
size_t itemCount(const FirmwareConfigItemArray& items)
{
    // A longer list is cut without a message: of 70000 items the first 65535 are walked.
    return std::min<size_t>(items.GetCount(), 65535);
}

bool hasConfiguration(const FirmwareConfig& config)
{
    // Judged by the keys parsed, not by the lines received, so a reply of nothing but unusable
    // text counts as no configuration.
    return !config.getKeyValueHash().empty();
}

// The three identity lines that head a dump file.
constexpr size_t HEAD_LINES = 3;
// What a failed identity query leaves in its field.
const wxString NOT_READ = "INVALID";
// Keys named in a box before the rest is only counted.
constexpr size_t KEYS_NAMED = 5;

// An identity that tells one unit from another: something was read, and
// no query failed (two units whose reads failed would look alike).
bool isKnown(const FirmwareInfo& identity)
{
    // One failed field decides at once, whatever the others hold. Empty fields are allowed as long
    // as one is filled: a version alone is enough, three empty fields are not.
    bool any = false;
    for (const wxString* field : {&identity.getCompilationTime(), &identity.getVersion(), &identity.getSerialNumber()}) {
        if (*field == NOT_READ) {
            return false;
        }
        any = any || !field->empty();
    }
    return any;
}

// "a, b, c, d, e and 3 more".
wxString named(const wxArrayString& keys)
{
    wxString out;
    for (size_t i = 0; i < keys.size() && i < KEYS_NAMED; ++i) {
        out += (i == 0 ? "" : ", ") + keys[i];
    }
    // Exactly five keys get no tail; the sixth is the first to be counted instead of named.
    if (keys.size() > KEYS_NAMED) {
        out += wxString::Format(" and %d more", static_cast<int>(keys.size() - KEYS_NAMED));
    }
    return out;
}

// How a dump fell short, if it did.
struct DumpCheck
{
    // WHOLE is the one kind that lets the old file be replaced. UNCHECKED means that nothing was
    // found wrong but the check could not be made, and on its own it does not count as a failed
    // download.
    enum Kind { WHOLE, CUT, SHORT_OF_HEADER, SHORT_OF_TABLES, SHORT_OF_LAST, UNCHECKED };
    Kind kind = WHOLE;
    wxString text;
};

// The table rows (as "j[3]") a table dump lacks, or holds with fewer cells
// than the table's row length; rows counts every row of the tables.
wxArrayString missingRows(const FirmwareConfig& dump, int& rows)
{
    wxArrayString missing;
    rows = 0;
    const wxArrayString names = dump.getTableNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const wxString& name = names[i];
        const ConfigTableDesc* table = dump.getTable(name);
        // The first UNIT_TABLES tables must be there. A later one is taken as not kept when its
        // row 0 is absent, and then its rows do not enter the count either.
        if (i >= FirmwareConfig::UNIT_TABLES && !dump.hasCellRow(name + "[0")) {
            continue; // a curve table this unit does not keep
        }
        // The row counter moves in the loop step, so a short row is counted too, as the inner
        // break leaves just the cell loop. A table of 16 rows with 2 short ones gives rows = 16
        // and 2 entries, which checkDump() reports as 14 of 16 whole.
        for (unsigned int r = 0; r < table->getRows(); ++r, ++rows) {
            const wxString row = name + "[" + ConfigKeyValues::hexDigits(r);
            for (unsigned int c = 0; c < table->getRowLength(); ++c) {
                // One absent cell is enough to list the row, and the break keeps it from being
                // listed twice.
                if (dump.findValue(ConfigKeyValues::cellKey(row, c)) == nullptr) {
                    missing.Add(row + "]");
                    break;
                }
            }
        }
    }
    return missing;
}

// The keys of the last dump saved in path that the new one (text, parsed
// into dump) lacks, when both head with the same identity lines.
wxArrayString keysSinceLost(const wxString& path, const std::string& text, const FirmwareConfig& dump, int& held)
{
    wxArrayString lost;
    held = 0;
    std::string old;
    // No readable earlier dump, as on a first download, means there is nothing to compare: the
    // empty result reads as no loss.
    if (!ParserBase::readFile(path, old)) {
        return lost;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    ParserBase::splitLines(old, lines);
    std::vector<std::pair<size_t, size_t>> fresh;
    ParserBase::splitLines(text, fresh);
    if (lines.size() < HEAD_LINES || fresh.size() < HEAD_LINES) {
        return lost;
    }
    // Each pair is a line's offset and length, so this is where the third line ends. With that
    // line at offset 30 and 12 bytes long the head is the first 42 bytes, and these must match
    // byte for byte. Another unit or other firmware in the same file therefore gives no
    // comparison.
    const size_t oldHead = lines[HEAD_LINES - 1].first + lines[HEAD_LINES - 1].second;
    const size_t newHead = fresh[HEAD_LINES - 1].first + fresh[HEAD_LINES - 1].second;
    if (oldHead != newHead || old.compare(0, oldHead, text, 0, newHead) != 0) {
        return lost;
    }
    FirmwareConfig before;
    // Starts after the identity lines, so that they are not parsed as keys.
    for (size_t i = HEAD_LINES; i < lines.size(); ++i) {
        before.parseLine(wxString::FromUTF8(old.data() + lines[i].first, lines[i].second));
    }
    const wxArrayString keys = before.getKeyValueKeys();
    // Counts the old dump's keys, not the lost ones; the caller's message needs both numbers.
    held = static_cast<int>(keys.size());
    for (const wxString& key : keys) {
        if (dump.findValue(key) == nullptr) {
            lost.Add(key);
        }
    }
    return lost;
}

// Checks a dump just fetched (see Firmware::configDownloadMgr). header is
// null when it could not be read; headerProblem then says why.
DumpCheck checkDump(bool tables, bool lastLineCut, const FirmwareConfig& dump, const wxString& path,
                    const std::string& text, bool sameUnitKnown, const FirmwareConfig* header,
                    const wxString& headerName, const wxString& headerProblem)
{
    const wxString what = tables ? "table dump" : "scalar dump";
    DumpCheck check;
    // The tests run in a fixed order and the first that fails sets the verdict. A cut line comes
    // first, because a dump that broke off would fail the later tests too, with a less exact
    // message.
    if (lastLineCut) {
        check.kind = DumpCheck::CUT;
        check.text = wxString::Format("The ECU's %s broke off in the middle of a line after %d keys.", what,
                                      static_cast<int>(dump.getKeyValueHash().size()));
        return check;
    }
    if (tables) {
        int rows = 0;
        const wxArrayString missing = missingRows(dump, rows);
        if (!missing.empty()) {
            check.kind = DumpCheck::SHORT_OF_TABLES;
            check.text = wxString::Format("The ECU's table dump came with %d of the %d table rows whole; missing: ",
                                          rows - static_cast<int>(missing.size()), rows)
                         + named(missing) + ".";
            return check;
        }
    } else if (header == nullptr) {
        // Returns before the comparison with the last download, so an unchecked scalar dump is not
        // measured against the old file either.
        check.kind = DumpCheck::UNCHECKED;
        check.text = "The ECU's scalar dump could not be checked. " + headerProblem;
        return check;
    } else {
        const wxArrayString& symbols = header->getHeaderSymbols();
        wxArrayString missing;
        for (const wxString& symbol : symbols) {
            // Asks just whether the name came, not what value it has. With 120 symbols in the
            // header and 3 absent, the text says 117 of 120.
            if (dump.getConfigHash().count(symbol) == 0) {
                missing.Add(symbol);
            }
        }
        if (!missing.empty()) {
            check.kind = DumpCheck::SHORT_OF_HEADER;
            check.text = wxString::Format("The ECU's scalar dump came with %d of the %d keys %s lists; missing: ",
                                          static_cast<int>(symbols.size() - missing.size()),
                                          static_cast<int>(symbols.size()), headerName)
                         + named(missing) + ".";
            return check;
        }
    }
    // Reached when the dump passed the test for its kind. It finds keys which that test does not
    // ask for but which the same unit sent last time.
    if (sameUnitKnown) {
        int held = 0;
        const wxArrayString lost = keysSinceLost(path, text, dump, held);
        if (!lost.empty()) {
            check.kind = DumpCheck::SHORT_OF_LAST;
            check.text = wxString::Format("The ECU's %s lacks %d of the %d keys the last download from this unit held: ",
                                          what, static_cast<int>(lost.size()), held)
                         + named(lost) + ".";
        }
    }
    return check;
}

// "a keeps its old content." or "a and b keep their old content."
wxString keptText(const wxArrayString& paths)
{
    // Needs one or two paths. configDownloadMgr() sees to that: it returns early when there is
    // none and collects no more than two.
    return paths.size() == 1 ? paths[0] + " keeps its old content."
                             : paths[0] + " and " + paths[1] + " keep their old content.";
}

wxString errnoText(int error)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(error));
}

} // namespace

Firmware::Firmware(QuorProtocol* protocol) : m_protocol(protocol), m_lineLabel("Config line index:")
{
    std::printf("START Firmware ctor \n");
}

Firmware::~Firmware() = default;

// Hands each line to take without its end and returns how many it handed over, or -1 when the
// limit was reached without an end. An empty line or a quiet line ends the dump, and in both cases
// take gets an empty string last, which is counted too.
int Firmware::readLines(const std::function<void(const std::string& bytes)>& take)
{
    // The reads are one stream: a line that takes longer than the time-out
    // to come in arrives in pieces (its end's two bytes too), and no piece
    // may count as a line of its own. A dump never has more lines than the
    // model takes keys; a unit that keeps sending past that is not sending
    // a configuration.
    const int most = static_cast<int>(FirmwareConfig::MAX_KEYS) + 1;
    // Cuts what take gets to the longest allowed line. The caller still removes the full line from
    // pending, so the excess does not turn up as a line of its own.
    const auto line = [](const std::string& bytes, size_t length) {
        return bytes.substr(0, std::min(length, FirmwareConfig::MAX_LINE_LENGTH));
    };
    std::string pending;
    int reads = 0;
    // Cleared on each run, so the flag speaks of the latest dump alone; configDownloadMgr() reads
    // it right after getConfig().
    m_lastLineCut = false;
    while (reads < most) {
        unsigned char* buffer = nullptr;
        bool complete = false;
        const int n = m_protocol->readUntil(&buffer, LINE_END, LINE_TIMEOUT_MS, &complete);
        if (buffer != nullptr && n > 0) {
            pending.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        }
        // The buffer is ours to free after each read. It starts as null in each round, and
        // delete[] on null does nothing.
        delete[] buffer;
        // The line end is reported by the flag and not counted among the bytes, so it is put back
        // for the search below to find.
        if (complete) {
            pending += LINE_END;
        }
        // Searching the joined text finds an end whose two bytes came in separate reads. With
        // "k=1\r" pending, a following "\n" makes the end appear at 3: "k=1" is handed on and 5
        // bytes are erased.
        for (size_t at = pending.find(LINE_END); at != std::string::npos; at = pending.find(LINE_END)) {
            const std::string whole = line(pending, at);
            pending.erase(0, at + 2);
            take(whole);
            // The count goes up before the test, so the closing empty line is included. This test
            // must also stay ahead of the limit: MAX_KEYS lines and their empty line reach the
            // limit exactly and are still a proper end.
            if (++reads, whole.empty()) {
                return reads;
            }
            if (reads >= most) {
                return -1;
            }
        }
        // Nothing came within the time-out. With "k=1" pending and no line before it, take gets
        // "k=1" and then an empty string, the result is 2, and the dump is marked as cut.
        if (!complete && n <= 0) {
            // Quiet: what came of a line without its end is the last line.
            if (!pending.empty()) {
                take(line(pending, pending.size()));
                ++reads;
                m_lastLineCut = true;
            }
            take(std::string());
            return reads + 1;
        }
        // Bytes without a line end must not pile up without bound. The piece counts as a line, so
        // a sender that produces no line ends also runs into the limit.
        if (pending.size() > FirmwareConfig::MAX_LINE_LENGTH) {
            take(line(pending, pending.size()));
            ++reads;
            pending.clear();
        }
    }
    return -1;
}

// Fetches the parts named by flags and returns them parsed, or null when the dump had no end or
// held no key. With a dump stream given, the text received is written there as well, headed by the
// identity lines.
std::unique_ptr<FirmwareConfig> Firmware::getConfig(int flags, std::ostream* dump)
{
    m_protocol->setState(STATE_MENU);
    // The state probe is read back once its signature is in and the line
    // is quiet; its line end can follow late from a USB adapter and would
    // start the dump's first line (or end the dump at once).
    m_protocol->flushInput();
    if (dump != nullptr) {
        // These lines must stay in front and keep their number: keysSinceLost() takes the first
        // HEAD_LINES of a saved dump as the unit's identity and parses the rest as keys.
        const wxString head = m_protocol->getFirmwareInfo().toString();
        messageObservers(head);
        const std::string narrow = UnicodeHelper::toCString(head);
        dump->write(narrow.data(), static_cast<std::streamsize>(narrow.size()));
    }
    // With both flags set, both commands go out before anything is read, and one call of
    // readLines() takes the replies as a single stream.
    if (flags & FETCH_SCALARS) {
        m_protocol->sendCommand("mcd");
    }
    if (flags & FETCH_TABLES) {
        m_protocol->sendCommand("mct");
    }

    auto config = std::make_unique<FirmwareConfig>();
    initObservers("Config fetch Progress", m_lineLabel, FETCH_PROGRESS_MAXIMUM);
    int counter = 0;
    const int reads = readLines([&](const std::string& bytes) {
        const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        messageObservers(text);
        if (dump != nullptr) {
            // The stream gets a lone '\n' for each line instead of the unit's two-byte end, and
            // the closing empty line is written too.
            dump->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            dump->put('\n');
        }
        config->parseLine(text);
        notifyObservers(counter, counter);
        ++counter;
    });
    notifyObservers(FETCH_PROGRESS_MAXIMUM, FETCH_PROGRESS_MAXIMUM);
    Logger::log(Logger::MESSAGE, "Config Line idx: %d", counter);

    // Tested first, because an endless dump may well have filled the model with keys and would
    // pass the next test.
    if (reads < 0) {
        Logger::log(Logger::ERROR, "Firmware::getConfig() no end after %d lines", counter);
        messageObservers(ENDLESS_DUMP);
        return nullptr;
    }
    if (!hasConfiguration(*config)) {
        Logger::logText(Logger::ERROR, "Firmware::getConfig() no configuration line received");
        messageObservers(NO_CONFIGURATION);
        return nullptr;
    }
    return config;
}

// Stops at the first line that cannot be sent and returns its negative code; the lines before it
// have gone out by then. The progress is moved to its end on both ways out, so that a display does
// not stay half full.
int Firmware::sendArray(const wxArrayString& lines)
{
    const int n = static_cast<int>(lines.size());
    initObservers("Config upload Progress", m_lineLabel, n);
    std::printf("Firmware::sendArray() %d\n", n);
    for (int j = 0; j < n; ++j) {
        notifyObservers(j, j);
        const int r = m_protocol->send(lines[static_cast<size_t>(j)]);
        if (r < 0) {
            notifyObservers(n, n);
            return r;
        }
    }
    notifyObservers(n, n);
    return 0;
}

int Firmware::sendConfig(const wxArrayString& lines)
{
    const int r = m_protocol->setState(STATE_MENU);
    if (r < 0) {
        Logger::logText(Logger::ERROR, "Firmware::sendConfig() error! " + m_protocol->getErrorText(r));
        return r;
    }
    // The state is asked for again, as a setState() without an error code is not taken as proof.
    // In any state but the menu nothing is sent, and the negative result makes configMgr() report
    // a failed upload.
    const int state = m_protocol->getState();
    if (state != STATE_MENU) {
        Logger::logText(Logger::ERROR, "\nFirmware::sendConfig() error2! " + m_protocol->getErrorText(state));
        return -80;
    }
    Logger::logText(Logger::MESSAGE, "Firmware::sendConfig() send array");
    return sendArray(lines);
}

// Lists the keys of config that are absent from the unit's dump although a command exists for
// them. A key with no command is left out, since the unit could not have been given it.
wxArrayString Firmware::unreturnedKeys(const FirmwareConfig& config, const StringHash& unitMap)
{
    wxArrayString keys;
    for (const wxString& key : config.getKeyValueKeys()) {
        if (unitMap.find(key) != unitMap.end()) {
            continue;
        }
        // Whether the key can be addressed does not depend on its value.
        const bool cell = FirmwareConfig::keyName(key).length() == 1;
        // A key name of one character is addressed as a table cell, a longer one as a scalar. An
        // empty command means that the key cannot be addressed.
        if (!(cell ? config.tableCellCommand(key, "00") : config.scalarCommand(key, "00")).empty()) {
            keys.Add(key);
        }
    }
    return keys;
}

// Compares a configuration with the unit's and, if upload is set, sends it first. Both ways share
// the fetch and the comparison, so an upload is judged by what the unit sends back and not by the
// sending alone.
int Firmware::configMgr(FirmwareConfig* config, bool upload)
{
    Logger::logText(Logger::ERROR, "Firmware::configMgr() START ");
    config->printKeyValueHash(false);
    config->findMissingKeys();
    config->printKeyWarnings();
    const wxArrayString commands = config->getUploadCommands();
    std::printf("Firmware::configMgr() %d\n", static_cast<int>(commands.size()));

    if (upload) {
        Logger::logText(Logger::MESSAGE, "\nUPLOAD CONFIG!!");
        // The unit finds a value's end by its length: a list with a key it
        // cannot take would shift every command after it.
        if (!config->isUploadComplete()) {
            for (const wxString& key : config->getUploadErrors()) {
                messageObservers("Error: cannot upload key: " + key);
            }
            if (config->getRefusedLineCount() > 0) {
                messageObservers(wxString::Format("Error: cannot upload: %d configuration lines were not read",
                                                  config->getRefusedLineCount()));
            }
            Logger::logText(Logger::ERROR, "Firmware::configMgr() upload refused, nothing sent");
            return UPLOAD_REFUSED;
        }
        // A failure here can leave the unit with part of the list, since the commands go out one
        // by one. The method returns without fetching, so no comparison is printed.
        const int w = sendConfig(commands);
        if (w < 0) {
            Logger::logText(Logger::ERROR, "Firmware::configMgr() send config error: " + m_protocol->getErrorText(w));
            return UPLOAD_FAILED;
        }
        Logger::log(Logger::ERROR, "Firmware::configMgr upload res: %d", w);
    } else {
        Logger::logText(Logger::MESSAGE, "VERIFY CONFIG!!");
    }

    Logger::logText(Logger::MESSAGE, "FETCH CONFIG!!");
    const std::unique_ptr<FirmwareConfig> unit = getConfig(FETCH_SCALARS | FETCH_TABLES, nullptr);
    // After an upload this means that the read-back failed, not that the unit kept its old values:
    // the commands had already been sent.
    if (!unit) {
        return NOTHING_FETCHED;
    }
    const StringHash fileMap = config->getKeyValueHash();
    const StringHash unitMap = unit->getKeyValueHash();
    const std::unique_ptr<CompareResult> result = HashCompare::compare(fileMap, unitMap);
    // Added before printDiff(), which lists these keys under their own heading. The report is
    // printed for equal configurations as well.
    result->m_unreturnedKeys = unreturnedKeys(*config, unitMap);
    printDiff(*result, fileMap, unitMap);
    if (result->isEqual()) {
        return CONFIG_EQUAL;
    }
    Logger::log(Logger::MESSAGE, "Number of missing keys: %d\n Number of different values: %d\n",
                static_cast<int>(result->m_missingKeys.size()), static_cast<int>(result->m_differingKeys.size()));
    return CONFIG_DIFFERENT;
}

// The keys come by value, so the sorting leaves the lists in the caller's result as they were.
// With no keys the heading is followed by the line that says so.
void Firmware::reportSorted(const wxString& heading, wxArrayString keys,
                            const std::function<wxString(const wxString& key)>& line)
{
    // By character code, case-sensitive, whatever the maps' order.
    std::sort(keys.begin(), keys.end());
    messageObservers(heading);
    for (const wxString& key : keys) {
        messageObservers(line(key));
    }
    if (keys.empty()) {
        messageObservers(NONE_FOUND);
    }
}

void Firmware::printDiff(const CompareResult& result, const StringHash& fileMap, const StringHash& unitMap)
{
    // Looks the key up without adding it, which the const maps would not allow; an absent key
    // shows as an empty value. Values 10 in the file and 12 in the unit for key "a" print as "a:
    // 10| |12".
    auto valueOf = [](const StringHash& map, const wxString& key) {
        const auto it = map.find(key);
        return it == map.end() ? wxString() : it->second;
    };
    reportSorted("--Diff Value Found--(Config name: File| |ECU)", result.m_differingKeys, [&](const wxString& key) {
        return key + ": " + valueOf(fileMap, key) + "| |" + valueOf(unitMap, key);
    });
    auto alone = [](const wxString& key) { return key; };
    reportSorted("--Missing Keys in config file--", result.m_missingKeys, alone);
    reportSorted("--Missing Keys in ECU--", result.m_unreturnedKeys, alone);
}

// Fetches one dump for each of the first two download items, checks them, and replaces the files
// if all are whole. The place in the list decides the content: the first item gets the scalars,
// the second the tables. Without such an item it returns 0 and saves nothing.
int Firmware::configDownloadMgr(const FirmwareConfigItemArray& items)
{
    // Callers read these members after the run, so what an earlier download left must go before
    // anything can return.
    m_downloadError.clear();
    m_downloadNote.clear();
    m_savedFiles.Clear();
    m_unsaved.clear();
    m_protocol->setState(STATE_MENU);
    wxArrayString paths;
    wxString headerPath;
    for (size_t i = 0; i < itemCount(items); ++i) {
        const FirmwareConfigItem* item = items[i];
        if (item->m_type == "header") {
            // The last one counts, as for a verify.
            headerPath = item->getAbsolutePath();
            continue;
        }
        if (item->m_type != "config_download") {
            continue;
        }
        item->print();
        const wxString path = item->getAbsolutePath();
        Logger::logText(Logger::MESSAGE, "Config download file path: " + path);
        if (paths.size() >= 2) {
            continue;
        }
        Logger::logText(Logger::MESSAGE, (paths.empty() ? "Firmware::configDownloadMgr() mcdFile: "
                                                        : "Firmware::configDownloadMgr() mctFile: ")
                                             + path);
        paths.Add(path);
    }
    if (paths.empty()) {
        return 0;
    }

    // The keys the scalar dump must hold.
    std::unique_ptr<FirmwareConfig> header = std::make_unique<FirmwareConfig>();
    wxString headerProblem;
    // An empty path is caught before the parsing. A header that cannot be used does not stop the
    // download: the pointer becomes null, and checkDump() then calls the scalar dump unchecked and
    // gives this reason.
    if (headerPath.empty() || header->parseHeader(headerPath) != 0) {
        headerProblem = readFailure("header", headerPath);
        header.reset();
    } else if (header->getHeaderSymbols().empty()) {
        headerProblem = "The header file " + headerPath + " lists no configuration keys.";
        header.reset();
    }
    // Asked once for both dumps. If it is false, checkDump() leaves out the comparison with the
    // last download.
    const bool known = isKnown(m_protocol->getFirmwareInfo());

    wxArrayString problems;
    bool failed = false;
    bool fewerKeys = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        const bool tables = i == 1;
        // The saved dumps stay until both new ones have come in whole.
        std::ostringstream dump;
        const std::unique_ptr<FirmwareConfig> config = getConfig(tables ? FETCH_TABLES : FETCH_SCALARS, &dump);
        // No usable reply ends the whole download. The first dump is dropped as well, so
        // keepBeside() has nothing to write after this result.
        if (!config) {
            m_unsaved.clear();
            return DOWNLOAD_FAILED;
        }
        const DumpCheck check = checkDump(tables, m_lastLineCut, *config, paths[i], dump.str(), known, header.get(),
                                          wxFileName(headerPath).GetFullName(), headerProblem);
        // Stored whatever the verdict, as keepBeside() may still have to write a dump that fell
        // short.
        m_unsaved.emplace_back(paths[i], dump.str());
        if (check.kind == DumpCheck::WHOLE) {
            continue;
        }
        wxString text = check.text;
        // What the unit still sends is no part of the next reply, and tells
        // a dump that stopped early from one that ended.
        const bool more = discardRest() > 0;
        if (more) {
            text += " The ECU sent more after a pause of over a second or an empty line; that was dropped.";
        }
        // A missing check alone gives DOWNLOAD_UNCHECKED. A real shortfall in either dump, or
        // bytes that came after it, turns the result into DOWNLOAD_INCOMPLETE.
        failed = failed || more || check.kind != DumpCheck::UNCHECKED;
        // The advice about another header fits just when the unit had really finished. If more
        // bytes followed, the missing keys may have been among those dropped.
        fewerKeys = fewerKeys || (!more && check.kind == DumpCheck::SHORT_OF_HEADER);
        Logger::logText(Logger::ERROR, "Firmware::configDownloadMgr() " + text);
        messageObservers("Error: " + text);
        problems.Add(text);
    }
    if (!known) {
        for (const wxString& path : paths) {
            // The note makes sense only where an earlier dump exists, so a first download does not
            // get it.
            if (wxFileName::FileExists(path)) {
                m_downloadNote = "The unit's identity could not be read: the dumps were not compared with its last "
                                 "download.";
            }
        }
    }
    if (!problems.empty()) {
        if (fewerKeys) {
            problems.Add("If the unit's firmware really has fewer keys, choose its own header under Base in the file "
                         "set and download again.");
        }
        problems.Add(keptText(paths));
        for (const wxString& line : problems) {
            m_downloadError += (m_downloadError.empty() ? "" : "\n") + line;
        }
        // m_unsaved is left filled on this way out, so that getBesidePaths() and keepBeside() can
        // still offer the dumps under other names.
        return failed ? DOWNLOAD_INCOMPLETE : DOWNLOAD_UNCHECKED;
    }

    // Both whole: replaced one after the other, and a failure says which.
    for (size_t i = 0; i < m_unsaved.size(); ++i) {
        const wxString& path = m_unsaved[i].first;
        if (!AtomicFile::write(path, m_unsaved[i].second)) {
            // Copied at once, because the string building and logging that follow may change
            // errno.
            const int error = errno;
            wxString cause = "Cannot write " + path + ": " + errnoText(error);
            // At the second file the first has already been replaced, so the message must say that
            // the two files now come from different downloads.
            if (i > 0) {
                cause += "\n" + paths[0] + " was replaced with the new scalar dump; " + path + " keeps its old content.";
            } else if (m_unsaved.size() > 1) {
                cause += "\nNeither file was replaced.";
            }
            fileFailed(cause);
            m_unsaved.clear();
            return FILE_NOT_WRITTEN;
        }
        m_savedFiles.Add(path);
    }
    m_unsaved.clear();
    return 0;
}

// Writes the dumps that a doubtful download left in m_unsaved next to the files they were meant
// for. After a failure the list stays as it is, so the call can be repeated; it is emptied once
// all are written. With an empty list it returns true and writes nothing.
bool Firmware::keepBeside()
{
    for (const auto& dump : m_unsaved) {
        const wxString beside = besidePath(dump.first);
        if (!AtomicFile::write(beside, dump.second)) {
            const int error = errno;
            fileFailed("Cannot write " + beside + ": " + errnoText(error));
            return false;
        }
        m_savedFiles.Add(beside);
    }
    m_unsaved.clear();
    return true;
}

wxArrayString Firmware::getBesidePaths() const
{
    wxArrayString paths;
    for (const auto& dump : m_unsaved) {
        paths.Add(besidePath(dump.first));
    }
    return paths;
}

// Adds to the name and leaves folder and extension alone: "dumps/unit.txt" becomes
// "dumps/unit-new.txt". getBesidePaths() and keepBeside() both use it, so the names offered are
// the names written.
wxString Firmware::besidePath(const wxString& path)
{
    wxFileName name(path);
    name.SetName(name.GetName() + "-new");
    return name.GetFullPath();
}

// Reads until the line is quiet and returns the number of bytes thrown away. It does not go
// through readLines(), so m_lastLineCut keeps its value for the dump before.
int Firmware::discardRest()
{
    int dropped = 0;
    // The bound of MAX_KEYS + 1 reads keeps a unit that sends without pause from holding the
    // caller here.
    for (size_t i = 0; i <= FirmwareConfig::MAX_KEYS; ++i) {
        unsigned char* buffer = nullptr;
        bool complete = false;
        const int n = m_protocol->readUntil(&buffer, LINE_END, LINE_TIMEOUT_MS, &complete);
        delete[] buffer;
        // An empty line has no bytes but is complete, so unlike in readLines() it does not end the
        // loop.
        if (n <= 0 && !complete) {
            break;
        }
        // Line ends count too: 12 bytes with their end add 14, and an empty line adds 2, which is
        // enough for the caller to see that something came.
        dropped += std::max(n, 0) + (complete ? 2 : 0);
    }
    if (dropped > 0) {
        Logger::log(Logger::MESSAGE, "Firmware::discardRest() %d bytes after the dump dropped", dropped);
    }
    return dropped;
}

// Builds one configuration from the items: all header files first, then the active configuration
// files in list order, loaded into the same object. One file that cannot be read makes the result
// null, so a caller does not get a configuration with a part left out.
std::unique_ptr<FirmwareConfig> Firmware::getFirmwareConfig(const FirmwareConfigItemArray& items)
{
    auto config = std::make_unique<FirmwareConfig>();
    for (size_t i = 0; i < itemCount(items); ++i) {
        const FirmwareConfigItem* item = items[i];
        if (item->m_type == "header") {
            Logger::log(Logger::MESSAGE, "Header file path: %s", item->getAbsolutePath());
            item->print();
            if (config->parseHeader(item->getAbsolutePath()) != 0) {
                fileFailed(readFailure("header", item->getAbsolutePath()));
                return nullptr;
            }
        }
    }
    // Without header symbols no configuration file is loaded. This null comes without a
    // fileFailed() message, since no file failed to be read.
    if (config->getHeaderSymbols().empty()) {
        Logger::log(Logger::MESSAGE, "Firmware::configMgr() HEADER size == 0");
        return nullptr;
    }
    wxString lastPath;
    for (size_t i = 0; i < itemCount(items); ++i) {
        const FirmwareConfigItem* item = items[i];
        if (item->m_type != "config") {
            continue;
        }
        item->print();
        // Set before the test for active items, so the path logged at the end can be that of an
        // ignored one.
        lastPath = item->getFullPath();
        if (!item->m_active) {
            Logger::logText(Logger::MESSAGE, "Firmware::getFirmwareConfig() ignored: " + item->getAbsolutePath());
            continue;
        }
        Logger::logText(Logger::MESSAGE, "Firmware::getFirmwareConfig() parsing: " + item->getAbsolutePath());
        if (config->load(item->getAbsolutePath()) != 0) {
            fileFailed(readFailure("configuration", item->getAbsolutePath()));
            return nullptr;
        }
    }
    // This is logged but is no failure: the caller gets the configuration with its header symbols
    // and no values.
    if (config->getConfigHash().empty()) {
        Logger::log(Logger::MESSAGE, "Firmware::getFirmwareConfig() configHash is EMPTY!");
    }
    Logger::log(Logger::MESSAGE, "Firmware::getFirmwareConfig() path = %s", lastPath);
    return config;
}

// Keeps the cause for the caller and also sends it to the log and the observers, so the places
// that fail need just this one call.
void Firmware::fileFailed(const wxString& cause)
{
    m_fileError = cause;
    Logger::logText(Logger::ERROR, "Firmware: " + cause);
    messageObservers("Error: " + cause);
}

// Called after a read has failed, to find a reason in the path. The folder test must come before
// the one for existence: wxFileName::FileExists() is false for a folder, which would then be
// reported as missing.
wxString Firmware::readFailure(const wxString& what, const wxString& path)
{
    if (path.empty()) {
        return "No " + what + " file is chosen.";
    }
    if (wxFileName::DirExists(path)) {
        return "The " + what + " file " + path + " is a folder.";
    }
    if (!wxFileName::FileExists(path)) {
        return "The " + what + " file " + path + " does not exist.";
    }
    return "The " + what + " file " + path + " cannot be read.";
}

int Firmware::sendFile(const wxString& path)
{
    const std::string narrowPath = UnicodeHelper::toCString(path);
    std::string data;
    bool tooLarge = false;
    // An empty path, or a file that readFile() does not deliver under the size limit, ends with -1
    // before anything is sent.
    if (path.empty() || !ParserBase::readFile(path, data, MAX_SEND_FILE_SIZE, tooLarge)) {
        std::printf("Could not open file: %s!\n", narrowPath.c_str());
        return -1;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    ParserBase::splitLines(data, lines);
    for (const auto& line : lines) {
        // The line goes to send() without its own line end, as splitLines() gives offset and
        // length of the text. A failure stops here with the protocol's code, after the earlier
        // lines have been sent.
        const int r = m_protocol->send(wxString::FromUTF8(data.data() + line.first, line.second));
        if (r < 0) {
            return r;
        }
    }
    std::printf("Opened file: %s!\n", narrowPath.c_str());
    return 0;
}

// Takes whatever the unit is sending and stores it in path; it sends no command itself, so the
// caller must have started the output. The text is gathered first and written at the end, so an
// endless stream leaves the file untouched.
int Firmware::readConfigLines(const wxString& path)
{
    std::string text;
    const int reads = readLines([&](const std::string& bytes) {
        const wxString line = wxString::FromUTF8(bytes.data(), bytes.size());
        messageObservers(line);
        Logger::logText(Logger::MESSAGE, line);
        Logger::log(Logger::MESSAGE, "Result: %d", static_cast<int>(bytes.size()));
        text += bytes;
        text += '\n';
    });
    if (reads < 0) {
        messageObservers(ENDLESS_DUMP);
        return -1;
    }
    if (!AtomicFile::write(path, text)) {
        Logger::logText(Logger::ERROR, "Firmware::readConfigLines() cannot write " + path);
        return -1;
    }
    return 0;
}

// Sends a fixed sequence of bytes, each wrapped in a command of its own, then reads one reply and
// returns its first bytes in hex.
wxString Firmware::readOneWireId()
{
    static const unsigned char BYTES[] = {0xC1, 0xE1, 0x33, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xE3, 0xC1};
    for (const unsigned char b : BYTES) {
        // The byte is not text: it goes out as it is, with its command.
        const unsigned char command[] = {'m', 'x', 'w', b};
        m_protocol->write(command, sizeof command);
        messageObservers(wxString::Format("%02X mxw", b));
    }
    // One byte larger than the read asks for, and zeroed, so the last byte stays 0 even after a
    // full reply of 30.
    unsigned char reply[31] = {};
    const int n = m_protocol->read(reply, 30);
    // A failed read gives a negative number, which must not become a string length; it counts as
    // no bytes, while the message still shows the raw result.
    const int count = std::max(n, 0);
    messageObservers(wxString::Format("One wire read Result: %i", n));
    // Latin-1 gives every byte value a character, so the conversion cannot fail on bytes that are
    // not valid text.
    messageObservers("Result as str: " + wxString(reinterpret_cast<const char*>(reply), wxConvISO8859_1,
                                                  static_cast<size_t>(count)));
    // No more than 16 bytes go into the result: a reply of 30 is cut to 16, one of 8 is used
    // whole.
    return Math::toHexString(reply, std::min(count, 16));
}

// The first firmware item counts, whether active or not, unlike the patches below. An empty string
// means that there is none.
wxString Firmware::getFirmwareFile(const FirmwareConfigItemArray& items)
{
    for (size_t i = 0; i < itemCount(items); ++i) {
        if (items[i]->m_type == "firmware") {
            return items[i]->getAbsolutePath();
        }
    }
    return wxString();
}

// Returns the active patches in list order. Each item walked is logged first, whatever its type,
// so the log also shows those passed over.
wxArrayString Firmware::getPatchFiles(const FirmwareConfigItemArray& items)
{
    wxArrayString paths;
    for (size_t i = 0; i < itemCount(items); ++i) {
        const FirmwareConfigItem* item = items[i];
        Logger::log(Logger::MESSAGE, "Firmware::getPatchFiles: %s active: %i", item->getFullPath(),
                    item->m_active ? 1 : 0);
        if (item->m_type == "firmware_patch" && item->m_active) {
            paths.Add(item->getAbsolutePath());
        }
    }
    return paths;
}
