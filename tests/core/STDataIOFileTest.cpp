/*
 * Checks how the tuning-data back end for files turns the text of config.txt and tables.txt into
 * page bytes and back. FileRig writes both files into a temporary program folder, makes the back
 * end current, maps the description's symbols onto file keys and reads the values into the model's
 * pages. Tests then look at keys and raw bytes, or send edits through a RecordingSTViewer: the
 * edit goes into the model, a write is queued, and pumpEvents() has to run before the files or the
 * viewer show the outcome. The later tests cover cells the files lack and files that cannot be
 * opened.
 */
#include "STDataFixture.h"

#include "base/DirHelper.h"
#include "core/STDataCellMap.h"
#include "core/STDataIOFile.h"
#include "description/CurveDesc.h"
#include "description/MTConfigData.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <set>

#include <string>

namespace {

const wxString SAMPLE = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

std::string sampleFile(const char* name)
{
    return readFileBytes(SAMPLE + name);
}

// Tuning files in a program folder of its own, and the start-up the
// controller makes: the file back end current, its key map built and the
// files read into the pages.
struct FileRig
{
    // The back end is constructed before the files exist, which is fine because nothing is read
    // until start(). The files have to be on disk by then, since both the key map and the page
    // bytes depend on their contents.
    FileRig(std::unique_ptr<MTConfigData> d, const std::string& configTxt,
            const std::string& tablesTxt)
        : rig(std::move(d)), io(rig.config.get(), tuningFiles())
    {
        dir.makeProgramFolder();
        dir.write("config/config.txt", configTxt);
        dir.write("config/tables.txt", tablesTxt);
        start();
    }

    void start()
    {
        startFiles(rig, io);
        // Runs whatever the start queued to the GUI thread, so that a test's own pumpEvents()
        // deals with the test's edits and not with leftovers.
        pumpEvents();
    }

    std::string file(const char* name)
    {
        return readFileBytes(dir.file(wxString("config/") + name));
    }
    // The stored byte before scale and offset: a reqFuel of 9.0 reads as 0x5A (90) here. Table
    // cells are numbered row by row, so row 3, column A of a 16x16 table is cell 3 * 16 + 10 = 58.
    int raw(const char* name, size_t cell = 0) { return rig.model.getRawCell(name, cell); }

    TempDir dir;
    // Has to stay above io: members are built in declaration order, and io takes the description
    // pointer out of rig. Destruction runs the other way, so io goes before the description it
    // points to, and the folder goes last.
    TuningRig rig;
    STDataIOFile io;
};

// Returned as a temporary, so the rig is built straight in the caller's variable. It must not be
// moved once started, because the manager holds the addresses of its model and back end.
FileRig sampleRig()
{
    return FileRig(sampleDescription(), sampleFile("config.txt"), sampleFile("tables.txt"));
}

// The text with the first occurrence of from replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A missing text is recorded as a failure but the input comes back unchanged; calling
    // replace() with npos would throw and end the test with a less clear message.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

} // namespace

// Covers the kinds of mapping in the sample: a plain name, a trailing digit that becomes an index
// (ase0 to ase[0]), a bit field that takes the key of the scalar sharing its byte, and arrays that
// map to a one-letter key whose rows are then read as j[0], j[1] and so on.
TEST(STDataIOFile, SampleConstantsMapOntoFileKeys)
{
    FileRig f = sampleRig();
    const std::pair<const char*, const char*> cases[] = {
        {"nCylinders", "nCylinders"},
        {"ase0", "ase[0]"},
        {"wue7", "wue[7]"},
        {"twoStroke", "engineFlags"},
        {"mapRange", "engineFlags"},
        {"egoType", "egoFlags"},
        {"dwellMode", "sparkFlags"},
        {"veTable", "j"},
        {"sparkTable", "n"},
        {"lambdaTable", "l"},
        {"rpmBins", "r"},
        {"mapBins", "k"},
        {"iatBins", "a"},
        {"iatSpark", "s"},
        {"battBins", "v"},
        {"deadTime", "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.io.getKey(c.first), c.second) << c.first;
    }
    EXPECT_EQ(f.raw("reqFuel"), 0x5A);
    EXPECT_EQ(f.raw("ase2"), 0x14);
    EXPECT_EQ(f.raw("egoEnable"), 0x06) << "a bit field holds its scalar's whole byte";
    EXPECT_EQ(f.raw("veTable", 3 * 16 + 10), 0x3E) << "j[3,A]";
    EXPECT_EQ(f.raw("lambdaTable", 0xF * 16 + 0xF), 0x4E);
    EXPECT_EQ(f.raw("mapBins", 0xF), 0x7D);
}

TEST(STDataIOFile, MappingRules)
{
    // Without keys the page has no name for, and with some.
    for (const char* extra : {"", "z0=0\nz1=0\nz2=0\nz3=0\nz4=0\nz5=0\nz6=0\nz7=0\n"}) {
        // Opened before the rig, because the message counted below is logged while the rig's
        // constructor builds the key map.
        LogCapture log;
        FileRig f(
            description(
                "[Constants]\nnPages = 2\npageSize = 16, 16\npageActivate = \"P\\004\", \"P\\005\"\n"
                "pageChunkWrite = \"a\", \"b\"\n"
                "page = 4\n   onFour = scalar, U08, 0\n"
                "page = 5\n"
                "   ign3   = scalar, U08, 0\n"
                "   cyl12  = scalar, U08, 1\n"
                "   late   = bits,   U08, 2, [0:0]\n"
                "   first  = scalar, U08, 2\n"
                "   second = scalar, U08, 2\n"
                "   loose  = bits,   U08, 7, [0:1]\n"
                "   absent = scalar, U08, 8\n"),
            std::string("onFour=11\nign[3]=22\ncyl1[2]=33\nfirst=44\nsecond=55\n") + extra, "");
        // Only the last digit becomes the index, so cyl12 is cyl1[2]. late is declared ahead of
        // the two scalars at its offset 2 and still finds them, taking the first. loose has no
        // scalar at offset 7 and absent has no key in the file, so both stay without one. onFour
        // stays without one although the file has its name, because it lies in page 4.
        const std::pair<const char*, const char*> cases[] = {
            {"onFour", ""},       {"ign3", "ign[3]"}, {"cyl12", "cyl1[2]"}, {"first", "first"},
            {"second", "second"}, {"late", "first"},  {"loose", ""},        {"absent", ""},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(f.io.getKey(c.first), c.second) << c.first << " " << extra;
        }
        EXPECT_EQ(log.count("bit symbol loose scalar not found!"), 1);
        EXPECT_EQ(f.raw("ign3"), 0x22);
        EXPECT_EQ(f.raw("onFour"), 0) << "page 4 is not read from config.txt";
    }
}

TEST(STDataIOFile, CellTextsBecomeBytes)
{
    // Each row holds its own cell numbers in hex, so a value read into the wrong cell shows up:
    // row 3, column A holds 3A, which is 58. The first cell of a row is the exception, and in row
    // 0 it has three digits to show how an overlong text is cut.
    std::string tables;
    for (int r = 0; r < 16; ++r) {
        tables += wxString::Format("j[%X]=", r).ToStdString() + (r == 0 ? "1A7" : "01");
        for (int c = 1; c < 16; ++c) {
            tables += wxString::Format(" %02X", r * 16 + c).ToStdString();
        }
        tables += "\n";
    }
    // Fifteen values for sixteen bins, so the last one, r[0,F], has no text. The first is 1A7 as
    // in the table, but a curve keeps the low byte A7 where a table keeps the leading 1A.
    tables += "r[0]=1A7 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n";
    FileRig f(
        description(
            "[Constants]\nnPages = 2\npageSize = 256, 64\npageActivate = \"P\\001\", \"P\\004\"\n"
            "pageChunkWrite = \"a\", \"b\"\n"
            "page = 1\n   veTable = array, U08, 0, [16x16]\n"
            "page = 4\n   rpmBins = array, U08, 8, [16]\n"
            "page = 5\n   sc = scalar, U08, 0\n"),
        "sc=1FF\n", tables);
    // Opened after the rig, whose start has already read the files once; the count of one below
    // therefore belongs to the readAll() that follows.
    LogCapture log;
    f.io.readAll();
    EXPECT_EQ(f.raw("veTable", 0), 0x1A) << "a table cell reads its first two digits";
    EXPECT_EQ(f.raw("veTable", 3 * 16 + 10), 3 * 16 + 10) << "row 3, column A";
    EXPECT_EQ(f.raw("rpmBins", 0), 0xA7) << "a curve cell its low 8 bits";
    EXPECT_EQ(f.raw("rpmBins", 15), 0) << "r[0,F] is missing: the byte stays";
    EXPECT_EQ(f.raw("sc"), 0xFF);
    EXPECT_EQ(log.count("STDataIOFile::readSymbol() -> table index r[0,F] not found"), 1);
}

TEST(STDataIOFile, OfflineEditsReachTheFilesByteExactAndSurviveAReload)
{
    FileRig f = sampleRig();
    RecordingSTViewer fuel("reqFuel", f.rig.config.get());
    RecordingSTViewer ego("egoEnable", f.rig.config.get());
    RecordingSTViewer ve("veTable", f.rig.config.get());
    for (RecordingSTViewer* v : {&fuel, &ego, &ve}) {
        f.rig.manager.registerViewer(v);
    }

    // reqFuel is stored in tenths, so 9.9 becomes 99, written as 63. Clearing egoEnable turns
    // egoFlags from 06 to 02: its bit goes off and the other bit set in that byte must survive.
    // The table cell takes 100, written as 64.
    EXPECT_TRUE(fuel.edit({{0, 9.9}}));
    EXPECT_TRUE(ego.edit({{0, 0}}));
    EXPECT_TRUE(ve.edit({{3 * 16 + 10, 100}}));
    pumpEvents();

    // The expected files are the samples with just the edited texts exchanged, so the comparison
    // also fails if a write disturbs spacing, line ends, comments or a neighbouring value.
    std::string config = replaced(sampleFile("config.txt"), "reqFuel=5A", "reqFuel=63");
    config = replaced(config, "egoFlags=06", "egoFlags=02");
    const std::string tables =
        replaced(sampleFile("tables.txt"), "j[3]=30 33 35 38 3A 3B 3D 3E 3E 3E 3E",
                 "j[3]=30 33 35 38 3A 3B 3D 3E 3E 3E 64");
    EXPECT_EQ(f.file("config.txt"), config);
    EXPECT_EQ(f.file("tables.txt"), tables);

    // Written back, the value the file held before is its text again.
    EXPECT_TRUE(fuel.edit({{0, 9.0}}));
    pumpEvents();
    EXPECT_EQ(f.file("config.txt"),
              replaced(sampleFile("config.txt"), "egoFlags=06", "egoFlags=02"));
    // Moves the value away from the sample's 9.0 again; otherwise the reload below could not tell
    // a saved edit from the shipped value.
    EXPECT_TRUE(fuel.edit({{0, 9.9}}));
    pumpEvents();

    // A second model and back end over the same folder, sharing no memory with the first, so the
    // values they show can only have come from the files.
    TuningRig reloaded(sampleDescription());
    STDataIOFile io(reloaded.config.get(), tuningFiles());
    startFiles(reloaded, io);
    double v = 0;
    ASSERT_TRUE(reloaded.model.getValue("reqFuel", &v));
    EXPECT_NEAR(v, 9.9, 1e-9);
    ASSERT_TRUE(reloaded.model.getValue("egoEnable", &v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(reloaded.model.getRawCell("veTable", 3 * 16 + 10), 100);
}

// unitOnly is in the description but no file key matches it, so the edit has nowhere to go. The
// viewer's edit() queues a write even after the model refused the cells, and the unchanged files
// at the end show that this write carries nothing.
TEST(STDataIOFile, EditOfAValueWithoutKeyIsRefusedVisibly)
{
    const std::string configTxt = "first=01\n";
    const std::string tablesTxt = "r[0]=05 08 0A 0D\n";
    FileRig f(description("[Constants]\nnPages = 2\npageSize = 16, 16\npageActivate = \"P\\004\", \"P\\005\"\n"
                          "pageChunkWrite = \"a\", \"b\"\n"
                          "page = 4\n   rpmBins = array, U08, 0, [4]\n   unitOnly = array, U08, 4, [8]\n"
                          "page = 5\n   first = scalar, U08, 0\n"),
              configTxt, tablesTxt);
    LogCapture log;
    RecordingSTViewer iat("unitOnly", f.rig.config.get());
    f.rig.manager.registerViewer(&iat);
    // Cell 2 is the one the edit aims at; its byte is kept to show that a refused edit leaves the
    // model alone too.
    const int before = f.raw("unitOnly", 2);

    EXPECT_FALSE(iat.edit({{2, 55}}));
    pumpEvents();
    EXPECT_EQ(f.raw("unitOnly", 2), before);
    EXPECT_EQ(iat.guiUpdates, 1) << "the field shows the stored value again";
    EXPECT_EQ(iat.shown.size(), 8u);
    EXPECT_NE(iat.refusal.Find("lives only in the unit"), wxNOT_FOUND) << iat.refusal;
    EXPECT_TRUE(log.contains("STDataViewerBase::pushToModel() unitOnly not stored"));
    EXPECT_EQ(f.file("config.txt"), configTxt);
    EXPECT_EQ(f.file("tables.txt"), tablesTxt);
}

// Every curve and table of the shipped description shows the shipped
// tuning files' values inside its axes and limits, with rising bins: none
// is left at the bytes the files lack.
TEST(STDataIOFile, ShippedSamplesFillEveryCurveAndTable)
{
    FileRig f = sampleRig();
    MTConfigData& config = *f.rig.config;
    const auto cells = [&](const wxString& name) {
        STDataCellMap values;
        f.rig.model.getArray(name, values);
        return values;
    };
    // The assertion on an empty array leaves only this lambda, so the remaining curves and tables
    // are still checked. The 1e-9 allows for rounding when a byte is scaled. The rising check
    // compares each cell with the one before it and so relies on the map being walked in cell
    // order.
    const auto inside = [&](const wxString& what, const wxString& name, double lo, double hi, bool rising) {
        const STDataCellMap values = cells(name);
        ASSERT_FALSE(values.empty()) << what << " " << name;
        double last = -1e300;
        std::set<double> distinct;
        for (const auto& v : values) {
            EXPECT_GE(v.second, lo - 1e-9) << what << " " << name << "[" << v.first << "]";
            EXPECT_LE(v.second, hi + 1e-9) << what << " " << name << "[" << v.first << "]";
            if (rising) {
                EXPECT_GT(v.second, last) << what << " " << name << "[" << v.first << "]";
            }
            last = v.second;
            distinct.insert(v.second);
        }
        // Bytes that were not filled from the files would typically be equal and could still lie
        // inside the limits, so at least two different values are required.
        EXPECT_GT(distinct.size(), 1u) << what << " " << name << " holds one value everywhere";
    };
    // The fixed counts keep the loops from passing without checking anything if the description
    // yields no curves or tables.
    ASSERT_EQ(config.getCurves().size(), 2u);
    for (const auto& c : config.getCurves()) {
        const CurveDesc& curve = *c.second;
        inside(curve.m_name, curve.m_xSTSymbol, curve.m_xMin, curve.m_xMax, true);
        inside(curve.m_name, curve.m_ySTSymbol, curve.m_yMin, curve.m_yMax, false);
    }
    ASSERT_EQ(config.getTables().size(), 3u);
    for (const auto& t : config.getTables()) {
        const QuorTableDesc& table = *t.second;
        for (const wxString& name : {table.getXSTSymbol(), table.getYSTSymbol(), table.getZSTSymbol()}) {
            const Symbol* s = config.getSymbol(name);
            ASSERT_NE(s, nullptr) << name;
            // A table's limits come from each symbol, while a curve's come from the curve's own
            // axis ranges. The two axes must rise; the cell values, the Z symbol, need not.
            inside(table.getName(), name, s->getLo(), s->getHi(), name != table.getZSTSymbol());
        }
    }
}

// Every mapping, a back end's second, another back end's of the same
// description or one made after another description's, maps and reads as
// the first did.
TEST(STDataIOFile, EveryMappingMapsAndReadsAsTheFirst)
{
    FileRig f(description("[Constants]\nnPages = 2\npageSize = 256, 16\n"
                          "pageActivate = \"P\\001\", \"P\\005\"\npageChunkWrite = \"a\", \"b\"\n"
                          "page = 1\n   veTable = array, U08, 0, [16x16]\n"
                          "page = 5\n"
                          "   ign3   = scalar, U08, 0\n"
                          "   late   = bits,   U08, 2, [0:0]\n"
                          "   first  = scalar, U08, 2\n"
                          "   own    = bits,   U08, 2, [1:1]\n"
                          "   loose  = bits,   U08, 7, [0:1]\n"
                          "   rpmBins = array, U08, 8, [4]\n"),
              "ign[3]=22\nfirst=44\nown=55\n", "j[0]=01 02\nj[2]=03\nr[0]=04 05 06\n");
    // Lives outside the loop because the third round maps a back end of this description just
    // before the one under test, to show that mapping one description leaves nothing behind that
    // changes another's.
    const std::unique_ptr<MTConfigData> other = sampleDescription();
    std::vector<std::vector<std::string>> runs;
    for (int backEnd = 0; backEnd < 3; ++backEnd) {
        if (backEnd == 2) {
            STDataIOFile elsewhere(other.get(), tuningFiles());
            elsewhere.setMap();
        }
        // A fresh model each round, so bytes left by an earlier round cannot hide a cell that this
        // round fails to read.
        STDataModelSerial model(f.rig.config.get());
        STDataIOFile io(f.rig.config.get(), tuningFiles());
        io.setModel(&model);
        std::vector<std::string> run;
        // Opened after the other description has been mapped, so that mapping's messages stay out
        // of the run that is compared.
        LogCapture log;
        // Twice: every mapping is the same.
        for (int read = 0; read < 2; ++read) {
            io.setMap();
            io.readAll();
            for (const Symbol* s : f.rig.config->getSymbolsInOrder()) {
                run.push_back((s->getName() + "=" + io.getKey(s->getName())).utf8_string());
            }
            for (unsigned p = 0; p < STDataModelSerial::PAGE_COUNT; ++p) {
                // The length is passed because a page is binary and a string built from the
                // pointer alone would stop at the first zero byte.
                run.emplace_back(reinterpret_cast<const char*>(model.getPage(p)),
                                 STDataModelBase::PAGE_LENGTH);
            }
        }
        for (const wxString& line : log.lines()) {
            // Only the text after the first space is compared between runs; what precedes it is
            // dropped.
            run.push_back(line.AfterFirst(' ').utf8_string());
        }
        runs.push_back(run);
    }
    // The runs are compared only with each other and could all be wrong alike, so these fixed
    // expectations pin the mapping itself.
    EXPECT_EQ(f.io.getKey("ign3"), "ign[3]");
    EXPECT_EQ(f.io.getKey("late"), "first");
    EXPECT_EQ(f.io.getKey("own"), "own");
    EXPECT_EQ(f.io.getKey("rpmBins"), "r");
    // own and first share byte 2 of page 5, and the file gives 55 for one and 44 for the other.
    // late, which has no key, borrows the one of first, but own uses its own.
    EXPECT_EQ(f.raw("own"), 0x55) << "a bit field with a key of its own reads it";
    EXPECT_EQ(f.raw("veTable", 2 * 16), 0x03);
    EXPECT_EQ(runs[1], runs[0]) << "another back end of the description";
    EXPECT_EQ(runs[2], runs[0]) << "after a back end of another description";
}

// tables.txt missing, or without the edited row: the edit is refused when
// it is made, with the cell it lacks, and nothing is written or kept.
TEST(STDataIOFile, CellsTheFilesLackAreRefusedWhenEdited)
{
    const std::string tables = sampleFile("tables.txt");
    // Cuts the line from l[0]= up to and including its line break, the + 1, so that no empty line
    // is left in its place.
    const std::string rowLess = replaced(tables, tables.substr(tables.find("l[0]="), tables.find('\n', tables.find("l[0]=")) - tables.find("l[0]=") + 1), "");
    struct Case
    {
        const char* name;
        bool withTables;
        std::string tables;
    };
    for (const Case& c : {Case{"no tables.txt", false, ""}, Case{"no row l[0]", true, rowLess}}) {
        FileRig f(sampleDescription(), sampleFile("config.txt"), c.tables);
        // The rig always writes a tables.txt, here an empty one, so the missing-file case deletes
        // it and then maps and reads again to make the back end notice.
        if (!c.withTables) {
            wxRemoveFile(f.dir.file("config/tables.txt"));
            f.io.setMap();
            f.io.readAll();
        }
        RecordingSTViewer lambda("lambdaTable", f.rig.config.get());
        f.rig.manager.registerViewer(&lambda);
        const int before = f.raw("lambdaTable", 3);

        EXPECT_FALSE(lambda.edit({{3, 0.86}})) << c.name;
        pumpEvents();
        EXPECT_NE(lambda.refusal.Find("l[0,3]"), wxNOT_FOUND) << c.name << ": " << lambda.refusal;
        EXPECT_FALSE(lambda.hasPending()) << c.name;
        EXPECT_EQ(f.raw("lambdaTable", 3), before) << c.name;
        EXPECT_EQ(wxFileExists(f.dir.file("config/tables.txt")), c.withTables) << c.name;
        if (c.withTables) {
            EXPECT_EQ(f.file("tables.txt"), c.tables) << c.name;
            // A row it has takes the edit.
            lambda.refusal.clear();
            // Cell 19 is row 1, column 3, a row that is still in the file. 0.86 is stored in
            // hundredths, hence the byte 86 below.
            EXPECT_TRUE(lambda.edit({{16 + 3, 0.86}})) << c.name;
            pumpEvents();
            EXPECT_TRUE(lambda.refusal.empty()) << lambda.refusal;
            EXPECT_NE(f.file("tables.txt").find("l[1]="), std::string::npos);
            EXPECT_EQ(f.raw("lambdaTable", 16 + 3), 86);
        }
    }
}

// A write the files cannot take (here tables.txt became a folder after it
// was read) is shown with its cause, and the edit stays: pending, in the
// model and the viewer, also over a read, until the files take it.
TEST(STDataIOFile, AWriteTheFilesCannotTakeIsShownAndStaysPending)
{
    FileRig f = sampleRig();
    RecordingSTViewer ve("veTable", f.rig.config.get());
    f.rig.manager.registerViewer(&ve);
    pumpEvents();
    const std::string tables = f.file("tables.txt");
    ASSERT_TRUE(wxRemoveFile(f.dir.file("config/tables.txt")));
    // A folder under the file's name makes opening it fail with EISDIR, whose system text the
    // refusal has to carry.
    ASSERT_TRUE(wxMkdir(f.dir.file("config/tables.txt")));

    EXPECT_TRUE(ve.edit({{3, 99}})) << "the loaded files have the cell";
    // Reset after the edit, so that the count covers just the failed write. A refresh there would
    // replace the tuner's value with the stored one.
    ve.guiUpdates = 0;
    pumpEvents();
    EXPECT_NE(ve.refusal.Find("veTable"), wxNOT_FOUND) << ve.refusal;
    EXPECT_NE(ve.refusal.Find("tables.txt cannot be read"), wxNOT_FOUND) << ve.refusal;
    EXPECT_NE(ve.refusal.Find(wxSysErrorMsgStr(EISDIR)), wxNOT_FOUND) << ve.refusal;
    EXPECT_EQ(ve.getPending(), std::set<int32_t>{3});
    EXPECT_EQ(f.raw("veTable", 3), 99);
    EXPECT_EQ(ve.guiUpdates, 0) << "the viewer keeps showing the edit";

    // A full read while the files cannot be read leaves the edit, and the
    // table's page counts as not read.
    f.rig.manager.requestReadAll();
    pumpEvents();
    EXPECT_EQ(f.raw("veTable", 3), 99);
    EXPECT_TRUE(ve.hasPending());
    EXPECT_NE(f.rig.manager.unreadNote({1}).Find("Page 1 could not be read from the tuning files"), wxNOT_FOUND)
        << f.rig.manager.unreadNote({1});

    // The files back, a read first: the edit is still the tuner's.
    ASSERT_TRUE(wxRmdir(f.dir.file("config/tables.txt")));
    f.dir.write("config/tables.txt", tables);
    f.rig.manager.requestReadAll();
    pumpEvents();
    // The file now reads 2D (45) for this cell, so 99 shows that a successful read passes over a
    // cell that is still pending.
    EXPECT_EQ(f.raw("veTable", 3), 99);
    EXPECT_TRUE(ve.hasPending());
    EXPECT_TRUE(f.rig.manager.unreadNote({1}).empty());
    // Write again: the cell reaches the files.
    ve.refusal.clear();
    // No new edit is made: the pending cell alone is what this write carries.
    ve.requestWrite();
    pumpEvents();
    EXPECT_FALSE(ve.hasPending());
    EXPECT_TRUE(ve.refusal.empty()) << ve.refusal;
    // 99 is 63 in hex and replaces the 2D of cell 3; the rest of the file must match what was
    // saved before the failure.
    EXPECT_EQ(f.file("tables.txt"), replaced(tables, "j[0]=26 29 2B 2D", "j[0]=26 29 2B 63"));
}
