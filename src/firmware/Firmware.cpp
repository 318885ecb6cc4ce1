#include "firmware/Firmware.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "base/UnicodeHelper.h"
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
    return std::min<size_t>(items.GetCount(), 65535);
}

bool hasConfiguration(const FirmwareConfig& config)
{
    return !config.getKeyValueHash().empty();
}

} // namespace

Firmware::Firmware(QuorProtocol* protocol) : m_protocol(protocol), m_lineLabel("Config line index:")
{
    std::printf("START Firmware ctor \n");
}

Firmware::~Firmware() = default;

int Firmware::readLines(const std::function<void(const std::string& bytes)>& take)
{
    // The reads are one stream: a line that takes longer than the time-out
    // to come in arrives in pieces (its end's two bytes too), and no piece
    // may count as a line of its own. A dump never has more lines than the
    // model takes keys; a unit that keeps sending past that is not sending
    // a configuration.
    const int most = static_cast<int>(FirmwareConfig::MAX_KEYS) + 1;
    const auto line = [](const std::string& bytes, size_t length) {
        return bytes.substr(0, std::min(length, FirmwareConfig::MAX_LINE_LENGTH));
    };
    std::string pending;
    int reads = 0;
    m_lastLineCut = false;
    while (reads < most) {
        unsigned char* buffer = nullptr;
        bool complete = false;
        const int n = m_protocol->readUntil(&buffer, LINE_END, LINE_TIMEOUT_MS, &complete);
        if (buffer != nullptr && n > 0) {
            pending.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        }
        delete[] buffer;
        if (complete) {
            pending += LINE_END;
        }
        for (size_t at = pending.find(LINE_END); at != std::string::npos; at = pending.find(LINE_END)) {
            const std::string whole = line(pending, at);
            pending.erase(0, at + 2);
            take(whole);
            if (++reads, whole.empty()) {
                return reads;
            }
            if (reads >= most) {
                return -1;
            }
        }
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
        if (pending.size() > FirmwareConfig::MAX_LINE_LENGTH) {
            take(line(pending, pending.size()));
            ++reads;
            pending.clear();
        }
    }
    return -1;
}

std::unique_ptr<FirmwareConfig> Firmware::getConfig(int flags, std::ostream* dump)
{
    m_protocol->setState(STATE_MENU);
    // The state probe is read back once its signature is in and the line
    // is quiet; its line end can follow late from a USB adapter and would
    // start the dump's first line (or end the dump at once).
    m_protocol->flushInput();
    if (dump != nullptr) {
        const wxString head = m_protocol->getFirmwareInfo().toString();
        messageObservers(head);
        const std::string narrow = UnicodeHelper::toCString(head);
        dump->write(narrow.data(), static_cast<std::streamsize>(narrow.size()));
    }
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
            dump->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            dump->put('\n');
        }
        config->parseLine(text);
        notifyObservers(counter, counter);
        ++counter;
    });
    notifyObservers(FETCH_PROGRESS_MAXIMUM, FETCH_PROGRESS_MAXIMUM);
    Logger::log(Logger::MESSAGE, "Config Line idx: %d", counter);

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
    const int state = m_protocol->getState();
    if (state != STATE_MENU) {
        Logger::logText(Logger::ERROR, "\nFirmware::sendConfig() error2! " + m_protocol->getErrorText(state));
        return -80;
    }
    Logger::logText(Logger::MESSAGE, "Firmware::sendConfig() send array");
    return sendArray(lines);
}

wxArrayString Firmware::unreturnedKeys(const FirmwareConfig& config, const StringHash& unitMap)
{
    wxArrayString keys;
    for (const wxString& key : config.getKeyValueKeys()) {
        if (unitMap.find(key) != unitMap.end()) {
            continue;
        }
        // Whether the key can be addressed does not depend on its value.
        const bool cell = FirmwareConfig::keyName(key).length() == 1;
        if (!(cell ? config.tableCellCommand(key, "00") : config.scalarCommand(key, "00")).empty()) {
            keys.Add(key);
        }
    }
    return keys;
}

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
    if (!unit) {
        return NOTHING_FETCHED;
    }
    const StringHash fileMap = config->getKeyValueHash();
    const StringHash unitMap = unit->getKeyValueHash();
    const std::unique_ptr<CompareResult> result = HashCompare::compare(fileMap, unitMap);
    result->m_unreturnedKeys = unreturnedKeys(*config, unitMap);
    printDiff(*result, fileMap, unitMap);
    if (result->isEqual()) {
        return CONFIG_EQUAL;
    }
    Logger::log(Logger::MESSAGE, "Number of missing keys: %d\n Number of different values: %d\n",
                static_cast<int>(result->m_missingKeys.size()), static_cast<int>(result->m_differingKeys.size()));
    return CONFIG_DIFFERENT;
}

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

int Firmware::configDownloadMgr(const FirmwareConfigItemArray& items)
{
    m_protocol->setState(STATE_MENU);
    int found = 0;
    for (size_t i = 0; i < itemCount(items); ++i) {
        const FirmwareConfigItem* item = items[i];
        if (item->m_type != "config_download") {
            continue;
        }
        item->print();
        const wxString path = item->getAbsolutePath();
        Logger::logText(Logger::MESSAGE, "Config download file path: " + path);
        if (found >= 2) {
            continue;
        }
        const int flag = found == 0 ? FETCH_SCALARS : FETCH_TABLES;
        Logger::logText(Logger::MESSAGE,
                        (found == 0 ? "Firmware::configDownloadMgr() mcdFile: " : "Firmware::configDownloadMgr() mctFile: ")
                            + path);
        ++found;
        // The old dump stays until a new one has come in whole.
        std::ostringstream dump;
        const std::unique_ptr<FirmwareConfig> config = getConfig(flag, &dump);
        if (!config) {
            return DOWNLOAD_FAILED;
        }
        const wxString incomplete = incompleteDump(path, dump.str(), config->getKeyValueHash().size());
        if (!incomplete.empty()) {
            m_downloadError = incomplete + "\n" + path + " keeps its old content.";
            Logger::logText(Logger::ERROR, "Firmware::configDownloadMgr() " + incomplete);
            messageObservers("Error: " + incomplete);
            return DOWNLOAD_INCOMPLETE;
        }
        if (!AtomicFile::write(path, dump.str())) {
            const int error = errno;
            fileFailed("Cannot write " + path + ": " + wxSysErrorMsgStr(static_cast<unsigned long>(error)));
            return FILE_NOT_WRITTEN;
        }
    }
    return 0;
}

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
    if (config->getConfigHash().empty()) {
        Logger::log(Logger::MESSAGE, "Firmware::getFirmwareConfig() configHash is EMPTY!");
    }
    Logger::log(Logger::MESSAGE, "Firmware::getFirmwareConfig() path = %s", lastPath);
    return config;
}

wxString Firmware::incompleteDump(const wxString& path, const std::string& text, size_t keys)
{
    const int count = static_cast<int>(keys);
    if (m_lastLineCut) {
        return wxString::Format("The ECU's configuration ended in the middle of a line after %d keys: the download "
                                "is not whole.",
                                count);
    }
    // A dump that paused longer than a line's time-out and went on: what
    // came before the pause is only its start.
    unsigned char* buffer = nullptr;
    bool complete = false;
    const int n = m_protocol->readUntil(&buffer, LINE_END, CommunicationBase::MAX_REPLY_PAUSE_MS, &complete);
    delete[] buffer;
    if (n > 0 || complete) {
        m_protocol->flushInput();
        return wxString::Format("The ECU's configuration stopped after %d keys and then went on: the download is not "
                                "whole.",
                                count);
    }
    // A unit's firmware sends the same keys every time: fewer than the
    // saved dump of the same unit and firmware (the same head lines) held
    // means the unit stopped early.
    std::string old;
    if (!ParserBase::readFile(path, old)) {
        return wxString();
    }
    std::vector<std::pair<size_t, size_t>> lines;
    ParserBase::splitLines(old, lines);
    std::vector<std::pair<size_t, size_t>> fresh;
    ParserBase::splitLines(text, fresh);
    const size_t head = 3;
    if (lines.size() < head || fresh.size() < head || old.compare(0, lines[head - 1].first + lines[head - 1].second,
                                                                  text, 0, fresh[head - 1].first + fresh[head - 1].second)
                                                          != 0) {
        return wxString();
    }
    const FirmwareInfo identity = m_protocol->getFirmwareInfo();
    if (identity.getVersion().empty() && identity.getCompilationTime().empty()) {
        return wxString();
    }
    FirmwareConfig before;
    for (size_t i = head; i < lines.size(); ++i) {
        before.parseLine(wxString::FromUTF8(old.data() + lines[i].first, lines[i].second));
    }
    const size_t had = before.getKeyValueHash().size();
    if (keys < had) {
        return wxString::Format("The ECU sent %d keys of its configuration, where the last download from this unit "
                                "and firmware brought %d: the download is not whole.",
                                count, static_cast<int>(had));
    }
    return wxString();
}

void Firmware::fileFailed(const wxString& cause)
{
    m_fileError = cause;
    Logger::logText(Logger::ERROR, "Firmware: " + cause);
    messageObservers("Error: " + cause);
}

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
    if (path.empty() || !ParserBase::readFile(path, data, MAX_SEND_FILE_SIZE, tooLarge)) {
        std::printf("Could not open file: %s!\n", narrowPath.c_str());
        return -1;
    }
    std::vector<std::pair<size_t, size_t>> lines;
    ParserBase::splitLines(data, lines);
    for (const auto& line : lines) {
        const int r = m_protocol->send(wxString::FromUTF8(data.data() + line.first, line.second));
        if (r < 0) {
            return r;
        }
    }
    std::printf("Opened file: %s!\n", narrowPath.c_str());
    return 0;
}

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
    unsigned char reply[31] = {};
    const int n = m_protocol->read(reply, 30);
    const int count = std::max(n, 0);
    messageObservers(wxString::Format("One wire read Result: %i", n));
    messageObservers("Result as str: " + wxString(reinterpret_cast<const char*>(reply), wxConvISO8859_1,
                                                  static_cast<size_t>(count)));
    return Math::toHexString(reply, std::min(count, 16));
}

wxString Firmware::getFirmwareFile(const FirmwareConfigItemArray& items)
{
    for (size_t i = 0; i < itemCount(items); ++i) {
        if (items[i]->m_type == "firmware") {
            return items[i]->getAbsolutePath();
        }
    }
    return wxString();
}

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
