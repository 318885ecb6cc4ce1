// global.h, config.txt and tables.txt (and the unit's own configuration
// dump, fed line by line) through the configuration-file model. Checks
// that the hand matchers agree with the regular expressions they stand
// for, that no malformed command ever enters the upload list, and that a
// value written back into a file is what the file then loads.
//
// Input: the first byte picks the form (0 global.h, 1 a configuration file
// over a fixed header, 2 lines of a unit dump); the rest is the text.
#include "support/FuzzCheck.h"
#include "support/WorkFolder.h"

#include "base/Logger.h"
#include "description/FirmwareConfig.h"
#include "description/ParserUtil.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/regex.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string g_dir;
// Made once: every input reads the header and saves under these names.
std::string g_fuzzedPath;
std::string g_configPath;
wxString g_headerPath;
wxString g_savedPath;

// Plain system calls: a file stream cost more than the model's reading of
// the file. Each input opens the file afresh, as a rewrite replaces it.
void writeFile(const std::string& path, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0) {
        std::abort();
    }
}

bool isUpperHex(const wxString& s)
{
    for (const wxUniChar c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return !s.empty();
}

void checkCommand(const FirmwareConfig& config, const wxString& c)
{
    // Wide literals: a narrow one became a string of its own per compare.
    if (c == L"Manmtt" || c == L"mcs" || c == L"bye") {
        return;
    }
    if (c.StartsWith(L"mmttg")) {
        check(c.length() == 10, "cell command length");
        check(isUpperHex(c.Mid(5, 2)) && isUpperHex(c.Mid(8, 2)), "cell command digits");
        const ConfigTableDesc* table = config.getTable(c.Mid(7, 1));
        check(table != nullptr, "cell command table");
        unsigned long index = 0;
        c.Mid(5, 2).ToULong(&index, 16);
        check(index / 16 < table->getRows() && index % 16 < table->getRowLength(),
              "cell command inside its table");
        return;
    }
    check(c.StartsWith(L"g") && c.length() == 6, "scalar command form");
    check(c[3] == 'c' && isUpperHex(c.Mid(1, 2)) && isUpperHex(c.Mid(4)), "scalar command digits");
}

struct Differential
{
    wxRegEx typeAndName{ParserUtil::TYPE_AND_NAME_PATTERN, wxRE_ADVANCED};
    wxRegEx keyValue{ParserUtil::KEY_VALUE_PATTERN, wxRE_ADVANCED};
    wxRegEx arrayDecl{ParserUtil::ARRAY_DECL_PATTERN, wxRE_ADVANCED};
    wxRegEx rowKey{ParserUtil::ROW_KEY_PATTERN, wxRE_ADVANCED};

    static void compare(wxRegEx& re, int (*match)(const wxString&, wxString&, wxString&),
                        const wxString& text)
    {
        wxString a;
        wxString b;
        const bool hand = match(text, a, b) == 0;
        const bool regex = re.Matches(text);
        check(hand == regex, "hand matcher and expression disagree on a match");
        if (hand) {
            check(a == re.GetMatch(text, 1) && b == re.GetMatch(text, 2),
                  "hand matcher and expression disagree on the groups");
        }
    }

    void run(const wxString& line)
    {
        compare(typeAndName, ParserUtil::matchTypeAndName, line);
        compare(keyValue, ParserUtil::matchKeyValue, line);
        compare(arrayDecl, ParserUtil::matchArrayDecl, line);
        compare(rowKey, ParserUtil::matchRowKey, line);
    }
};

void uploadAndWriteBack(FirmwareConfig& config, const std::string& file)
{
    config.printKeyValueHash(false);
    for (const wxString& c : config.getUploadCommands()) {
        checkCommand(config, c);
    }
    config.getValueHash();
    config.findMissingKeys();
    if (!config.getConfigKeys().empty()) {
        config.replaceKey(config.getConfigKeys()[0], "renamed", 300);
        config.printKeyValueHash(false);
        for (const wxString& c : config.getUploadCommands()) {
            checkCommand(config, c);
        }
    }
    if (file.empty()) {
        return;
    }

    const wxString path = wxString::FromUTF8(file);
    FirmwareConfig::ValueHash scalars;
    FirmwareConfig::ValueHash cells;
    int n = 0;
    for (const wxString& key : config.getKeyValueKeys()) {
        (FirmwareConfig::keyName(key).length() == 1 ? cells : scalars)[key] = (n++ * 37) % 300;
    }
    for (FirmwareConfig::ValueHash* values : {&scalars, &cells}) {
        FirmwareConfig written;
        written.load(path);
        if (!written.writeSymbols(*values, values == &cells)) {
            continue;
        }
        FirmwareConfig reloaded;
        check(reloaded.load(path) == 0, "rewritten file loads");
        const FirmwareConfig::StringHash& loaded = reloaded.getKeyValueHash();
        for (const auto& kv : *values) {
            const auto it = loaded.find(kv.first);
            check(it != loaded.end(), "written key loads again");
            const int byte = kv.second >= 255 ? 255 : static_cast<int>(kv.second);
            // "%02X", without a format pass per value.
            const wchar_t hex[] = {L"0123456789ABCDEF"[byte >> 4], L"0123456789ABCDEF"[byte & 15], 0};
            check(it->second == hex, "written value loads again");
        }
    }
    config.save(g_savedPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setNullSink();
    // The model reads and rewrites files (each rewrite synced to disk).
    g_dir = fuzzWorkFolder("config");
    const std::string header = "struct config_t {\n  uint8_t alpha;\n  uint8_t ase[4];\n"
                               "  uint8_t gamma; // last\n};\n";
    writeFile(g_dir + "/global.h", header.data(), header.size());
    g_fuzzedPath = g_dir + "/fuzzed.h";
    g_configPath = g_dir + "/config.txt";
    g_headerPath = wxString::FromUTF8(g_dir + "/global.h");
    g_savedPath = wxString::FromUTF8(g_dir + "/saved.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 64 * 1024) {
        return 0;
    }
    const int form = data[0] % 3;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    static Differential differential;
    const wxString decoded(text, wxConvISO8859_1, length);
    // Split once: the unit dump form feeds the same lines to the model.
    const wxArrayString lines = wxSplit(decoded, '\n', '\0');
    for (size_t i = 0; i < lines.size() && i < 64; ++i) {
        differential.run(lines[i]);
    }

    FirmwareConfig config;
    if (form == 0) {
        const std::string& path = g_fuzzedPath;
        writeFile(path, text, length);
        check(config.parseHeader(wxString::FromUTF8(path)) == 0, "header reads");
        check(config.getHeaderSymbols().size() <= ParseHeader::MAX_SYMBOLS, "symbol limit");
        config.parseLine("alpha=01");
        uploadAndWriteBack(config, std::string());
    } else if (form == 1) {
        const std::string& path = g_configPath;
        writeFile(path, text, length);
        config.parseHeader(g_headerPath);
        // 12: a byte-order mark over bytes of no such encoding.
        const int loaded = config.load(wxString::FromUTF8(path));
        check(loaded == 0 || loaded == 12, "file load result");
        uploadAndWriteBack(config, loaded == 0 ? path : std::string());
    } else {
        config.parseHeader(g_headerPath);
        for (const wxString& line : lines) {
            config.parseLine(line);
        }
        check(config.getKeyValueKeys().size() <= FirmwareConfig::MAX_KEYS, "key limit");
        uploadAndWriteBack(config, std::string());
    }
    return 0;
}
