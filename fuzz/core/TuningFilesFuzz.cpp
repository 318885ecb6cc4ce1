// Tuning files (config.txt and tables.txt) read into the pages of the
// sample description as the program reads them with no unit, then one
// scalar and one fuel-table cell edited and written back as an offline
// edit is. Reading the files again must give the edited byte (or, where
// the files could not take it, the old one) and leave every other mapped
// value as it was: a rewrite never changes what it was not asked to.
//
// Input: config.txt, a zero byte, tables.txt. The first byte also picks
// the scalar and the cell to edit.
#include "base/DirHelper.h"
#include "core/STDataIOFile.h"
#include "core/STDataModelSerial.h"
#include "core/STDataViewerBase.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "support/FuzzCheck.h"
#include "support/WorkFolder.h"

#include <wx/filename.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned char UNREAD = 0xEE;
// Pages the sample description's constants live on.
constexpr int PAGES = 8;

// Plain system calls: a stream per file cost more than the write.
void writeFile(const std::string& path, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "open a tuning file");
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        check(n > 0, "write a tuning file");
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

class Field : public STDataViewerBase
{
public:
    explicit Field(const Symbol& symbol)
    {
        setName(symbol.getName());
        setSymbol(symbol);
    }
    void updateGUI() override {}
    void updateData() override {}
    void enable(bool) override {}
};

struct Setup
{
    MTConfigData description;
    wxString dir;
    wxArrayString files;
    std::string configPath;
    std::string tablesPath;
    // The plain scalars of the configuration page, in the ini's order: the
    // ones among them the files map are the scalars an input may edit.
    std::vector<const Symbol*> scalars;
    // Their edit fields, made once: an edit clears what it sets.
    std::vector<std::unique_ptr<Field>> scalarFields;
    // Those of them an input's files map, refilled for every input.
    std::vector<size_t> mapped;
    const Symbol* table = nullptr;
    std::unique_ptr<Field> tableField;
    // The edits of an input, emptied by the write.
    STDataIOBase::ViewerList edited;

    Setup()
    {
        fuzzQuietStart();
        N3iniParser parser;
        parser.setMTConfigData(&description);
        check(parser.parse(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini", true) == 0,
              "sample description");
        description.buildDependencyGraph();
        DirHelper::init(wxString::FromUTF8(fuzzWorkFolder("tuning")));
        dir = DirHelper::getDir(DIR_CONFIG, true);
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
        files.Add("config.txt");
        files.Add("tables.txt");
        configPath = std::string((dir + files[0]).fn_str());
        tablesPath = std::string((dir + files[1]).fn_str());
        for (const Symbol* sym : description.getSymbolsInOrder()) {
            if (sym->isConst() && sym->getPage() == STDataIOFile::CONFIG_PAGE &&
                sym->getOrder() == 0 && !sym->isBitField()) {
                scalars.push_back(sym);
            }
        }
        for (const Symbol* sym : scalars) {
            scalarFields.push_back(std::make_unique<Field>(*sym));
        }
        mapped.reserve(scalars.size());
        table = description.getSymbol("veTable");
        check(table != nullptr, "fuel table in the sample");
        tableField = std::make_unique<Field>(*table);
    }
};

using Pages = std::array<std::array<unsigned char, 512>, PAGES>;

// The page images after the files were read, every page marked first so
// that a byte the files do not give stays recognisable.
Pages readPages(STDataModelSerial& model, STDataIOFile& io)
{
    for (int p = 0; p < PAGES; ++p) {
        std::memset(model.getPage(static_cast<unsigned>(p)), UNREAD, 512);
    }
    io.setModel(&model);
    io.setMap();
    io.readAll();
    Pages pages;
    for (int p = 0; p < PAGES; ++p) {
        std::memcpy(pages[static_cast<size_t>(p)].data(), model.getPage(static_cast<unsigned>(p)), 512);
    }
    return pages;
}

// The byte of a symbol's cell in page images, -1 outside them.
int byteOf(const Pages& pages, const Symbol& symbol, size_t cell)
{
    const int page = symbol.getPage();
    const size_t at = static_cast<size_t>(symbol.getOffset()) + cell;
    if (page < 0 || page >= PAGES || symbol.getOffset() < 0 || at >= 512) {
        return -1;
    }
    return pages[static_cast<size_t>(page)][at];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup s;
    if (size == 0 || size > 64 * 1024) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const size_t configSize = zero == nullptr ? size : static_cast<size_t>(zero - text);
    writeFile(s.configPath, text, configSize);
    const size_t tablesFrom = zero == nullptr ? size : configSize + 1;
    writeFile(s.tablesPath, text + tablesFrom, size - tablesFrom);

    STDataModelSerial model(&s.description);
    STDataIOFile io(&s.description, s.files);
    const auto before = readPages(model, io);

    // The scalar to edit: one of the mapped plain scalars of the
    // configuration page, picked by the first byte.
    std::vector<size_t>& scalars = s.mapped;
    scalars.clear();
    for (size_t i = 0; i < s.scalars.size(); ++i) {
        if (!io.getKey(s.scalars[i]->getName()).empty()) {
            scalars.push_back(i);
        }
    }
    const Symbol* table = s.table;
    const size_t cell = data[0] % ValueRules::cellCount(*table);

    STDataIOBase::ViewerList& edited = s.edited;
    check(edited.empty(), "no edit left from the last input");
    Field& tableField = *s.tableField;
    const int oldCell = model.getRawCell(table->getName(), cell);
    const int newCell = (oldCell ^ 0x5A) & 0xFF;
    model.setRawCell(table->getName(), cell, newCell);
    tableField.getCells().clear();
    tableField.getCells()[static_cast<int>(cell)] = 0;
    edited.push_back(&tableField);

    const size_t picked = scalars.empty() ? 0 : scalars[data[0] % scalars.size()];
    const Symbol* scalar = scalars.empty() ? nullptr : s.scalars[picked];
    int oldScalar = -1;
    int newScalar = -1;
    if (scalar != nullptr) {
        oldScalar = model.getRaw(scalar->getName());
        newScalar = (oldScalar ^ 0xA5) & 0xFF;
        model.setRaw(scalar->getName(), newScalar);
        edited.push_back(s.scalarFields[picked].get());
    }
    io.writeData(edited);
    check(edited.empty(), "every edit taken");

    STDataModelSerial reloaded(&s.description);
    STDataIOFile fresh(&s.description, s.files);
    auto after = readPages(reloaded, fresh);

    // The edited bytes: new, or old where the files could not take them
    // (a cell the file lacks stays unread).
    const int cellAfter = byteOf(after, *table, cell);
    check(cellAfter == newCell || cellAfter == byteOf(before, *table, cell), "edited cell");
    if (scalar != nullptr) {
        const int scalarAfter = byteOf(after, *scalar, 0);
        check(scalarAfter == newScalar || scalarAfter == oldScalar, "edited scalar");
    }

    // Every other byte the files gave is as it was. A byte the edited
    // scalar shares with bit fields or other names is passed over: the
    // edited bytes are set back to what they were, then whole pages are
    // compared.
    const auto restore = [&](const Symbol& symbol, size_t at) {
        const int page = symbol.getPage();
        const size_t i = static_cast<size_t>(symbol.getOffset()) + at;
        if (page >= 0 && page < PAGES && i < 512) {
            after[static_cast<size_t>(page)][i] = before[static_cast<size_t>(page)][i];
        }
    };
    restore(*table, cell);
    if (scalar != nullptr) {
        restore(*scalar, 0);
    }
    check(after == before, "a byte not edited changed");
    return 0;
}
