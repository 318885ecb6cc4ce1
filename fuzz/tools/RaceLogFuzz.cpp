// Race logs from users: the bytes as two text logs of one folder (so the
// second starts a new file inside any open race), analysed for races and
// for the mixture table.
#include "support/WorkFolder.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "expr/QUORLogParser.h"
#include "tools/MixtureTable.h"
#include "tools/RaceLogAnalyser.h"

#include <wx/filename.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

wxString setUp()
{
    Logger::setNullSink();
    // Every analyser writes the gear cache when it goes, and a synced write
    // to disk would cost more than the analysis.
    DirHelper::init(wxString::FromUTF8(fuzzWorkFolder("races")));
    for (int id : {DIR_CONFIG, DIR_LOGS}) {
        wxFileName::Mkdir(DirHelper::getDir(id, false), 0777, wxPATH_MKDIR_FULL);
    }
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    const wxString folder = DirHelper::getDir(DIR_BASE, true) + "races";
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const wxString folder = setUp();
    // Both files stay open for the whole run and are rewritten in place.
    static const int files[] = {open((folder + "/a.xls").fn_str(), O_RDWR | O_CREAT, 0644),
                                open((folder + "/b.xls").fn_str(), O_RDWR | O_CREAT, 0644)};
    for (const int fd : files) {
        if (fd < 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size) ||
            ftruncate(fd, static_cast<off_t>(size)) != 0) {
            std::abort();
        }
    }
    QUORLogParser parser;
    parser.parseDir(folder, "*.xls");
    QUORDataLogDesc* desc = parser.getLogDesc();

    RaceLogAnalyser analyser;
    analyser.setLogDesc(desc);
    analyser.print();
    analyser.binRaces();
    const std::unique_ptr<RacesTable> table = analyser.getRacesTable();
    if (table->size() != 1 + RaceLogAnalyser::kRowsPerRace * analyser.getRaces().size()) {
        __builtin_trap();
    }
    for (size_t i = 1; i < table->size(); ++i) {
        const bool header = (i - 1) % RaceLogAnalyser::kRowsPerRace == 0;
        if ((*table)[i].size() != (header ? 4u : 1u + RaceLogAnalyser::kBinCount)) {
            __builtin_trap();
        }
    }

    const MixtureTable mixture(*desc);
    size_t texts = 0;
    for (int row = 0; row < MixtureTable::kShownRows; ++row) {
        for (int col = 0; col < MixtureTable::kShownColumns; ++col) {
            texts += mixture.getCellText(row, col).length();
        }
    }
    return texts == 12345 ? 1 : 0;
}
