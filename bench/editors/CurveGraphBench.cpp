// The curve graph at 400 x 400, in the same run as its baselines: the
// repaint after a marker move beside the repaint that rebuilds the cached
// image; the refresh of a 32-point curve dialog from the page model (and
// its repaint) beside one bare rebuild of the graph. Needs a display
// (scripts/bench starts Xvfb when there is none).
#include "support/RatioReporter.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/RTDataMgrFacade.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "description/MTConfigHelper.h"
#include "editors/AggGraphControl.h"
#include "editors/CurveEditor.h"
#include "editors/UserDialogTemplate.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The windows need an initialised wxApp, but no event loop is run here. OnInit creates nothing and
// returns true, which is what lets main go on after CallOnInit.
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// A description with one curve of 32 points, in a program folder of its own.
const char* INI = "[Constants]\n"
                  "   nPages = 1\n   pageSize = 256\n   pageValueWrite = \"W\"\n   burnCommand = \"B\"\n"
                  "page = 1\n"
                  "   xs = array, U08, 0, [32], \"x\", 1, 0, 0, 255, 0\n"
                  "   ys = array, U08, 32, [32], \"y\", 0.1, 0, 0, 25.5, 1\n"
                  "[OutputChannels]\n   ochBlockSize = 2\n"
                  "   RPM = scalar, U16, 0, \"rpm\", 1, 0\n"
                  "[CurveEditor]\n"
                  "   curve = c, \"Thirty-two points\"\n"
                  "      columnLabel = \"X\", \"Y\"\n"
                  "      xAxis = 0, 255, 6, \"x\"\n"
                  "      yAxis = 0, 25.5, 6, \"y\"\n"
                  "      xBins = xs, RPM\n"
                  "      yBins = ys\n";

// Holds what the curve benchmarks share: a program folder, the tuning model read from it, a bare
// graph and a curve dialog. The facade is given a plain pointer to the model, so the model is
// declared first and therefore outlives it.
struct Rig
{
    wxString dir;
    std::unique_ptr<STDataModelSerial> model;
    STDataMgrFacade st;
    RTDataMgrFacade rt;
    wxFrame* host = nullptr;
    AggGraphControl* bare = nullptr;
    UserDialogTemplate* dialog = nullptr;

    Rig()
    {
        // CreateTempFileName also creates an empty file to reserve the name. That file has to go
        // before a folder of the same name can be made.
        dir = wxFileName::CreateTempFileName("orvex-bench");
        wxRemoveFile(dir);
        DirHelper::init(dir);
        const wxString config = DirHelper::getDir(DIR_CONFIG, false);
        wxFileName::Mkdir(config, 0777, wxPATH_MKDIR_FULL);
        // The temporary wxFFile closes at the end of this statement, so the description is
        // complete on disk before the next line parses it.
        wxFFile(config + "/dedor3.ini", "w").Write(INI);
        MTConfigHelper::parseMTConfigData(nullptr, nullptr);
        model = std::make_unique<STDataModelSerial>(MTConfigHelper::getMTConfigData());
        st.setModel(model.get());
        // The raw values fit the U08 arrays: xs rises from 0 to 248 in steps of 8, while ys jumps
        // about, wrapping at 256 (i = 7 gives 259, stored as 3).
        for (int i = 0; i < 32; ++i) {
            model->setRawCell("xs", i, i * 8);
            model->setRawCell("ys", i, (i * 37) % 256);
        }

        host = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 500));
        bare = new AggGraphControl(host);
        bare->SetSize(400, 400);
        // As many points as the dialog's curve has, with x from 0 to 93 in steps of 3 and y below
        // 100.
        for (int i = 0; i < 32; ++i) {
            bare->addPoint(i * 3.0, (i * 37) % 100);
        }
        dialog = new UserDialogTemplate(nullptr, wxID_ANY, "curve");
        dialog->setSTDataMgr(&st);
        dialog->addCurveEditor("c", &st, &rt);
        dialog->getCurveEditor()->getGraph()->SetSize(400, 400);
    }
    ~Rig()
    {
        // Deleted now, not at the application's exit: the dialog's viewers
        // leave the tuning-data manager as it goes, and the manager is ours.
        delete dialog;
        // Deleting the frame also deletes the bare graph, which is its child window, so bare must
        // not be deleted separately.
        delete host;
        wxDir::Remove(dir, wxPATH_RMDIR_RECURSIVE);
    }
};

// A plain pointer and not a function-local static, so that main can destroy the windows while
// wxWidgets is still running. It stays null if no benchmark asks for the rig, and deleting null
// does nothing.
Rig* theRig = nullptr;

Rig& rig()
{
    if (theRig == nullptr) {
        theRig = new Rig;
    }
    return *theRig;
}

// An off-screen 400 x 400 target to paint on. The bitmap is declared before the DC that selects
// it, and the destructor deselects it first, so that it is not destroyed while still selected.
struct Image
{
    Image() : bitmap(400, 400, 24), dc(bitmap) {}
    ~Image() { dc.SelectObject(wxNullBitmap); }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

void BM_MarkerMoveRepaint400(benchmark::State& state)
{
    Image image;
    // This first paint is not timed; it leaves the cached image ready, so the loop measures only
    // repaints that follow a marker move.
    rig().bare->paint(image.dc);
    int i = 0;
    for (auto _ : state) {
        // Runs through 0.5, 1.5 and so on to 89.5, then starts again. This stays within the
        // curve's 0 to 93 and never falls on a point, as those lie at multiples of 3. The
        // interpolation is part of the timed work.
        const double x = (i++ % 90) + 0.5;
        rig().bare->setMarker(x, rig().bare->interpolate(x));
        rig().bare->paint(image.dc);
    }
}

void BM_RebuildRepaint400(benchmark::State& state)
{
    Image image;
    for (auto _ : state) {
        rig().bare->invalidateLayout();
        rig().bare->paint(image.dc);
    }
}

void BM_Refresh32PointCurveDialog(benchmark::State& state)
{
    Image image;
    AggGraphControl* graph = rig().dialog->getCurveEditor()->getGraph();
    int i = 0;
    for (auto _ : state) {
        // A changed value, so the points really change.
        rig().model->setRawCell("ys", 0, i++ % 200);
        // The refresh takes the new model value to the dialog's graph, and the paint that follows
        // is timed together with it.
        rig().dialog->refreshViewers();
        graph->paint(image.dc);
    }
}

// Runs each benchmark five times for at least 0.2 seconds and reports only aggregates. The added
// "min" statistic is the repetition least disturbed by other load on the machine.
#define CURVE_BENCH(name)                                                                           \
    BENCHMARK(name)                                                                                 \
        ->Unit(benchmark::kMicrosecond)                                                             \
        ->MinTime(0.2)                                                                              \
        ->Repetitions(5)                                                                            \
        ->ComputeStatistics("min", fastestRepetition)                                               \
        ->ReportAggregatesOnly(true)
CURVE_BENCH(BM_MarkerMoveRepaint400);
CURVE_BENCH(BM_RebuildRepaint400);
CURVE_BENCH(BM_Refresh32PointCurveDialog);

} // namespace

int main(int argc, char** argv)
{
    // Set before wxEntryStart, so that wxWidgets initialises this application object and not one
    // of its own making.
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: the curve graph benchmark needs one (run under Xvfb)\n");
        return 1;
    }
    Logger::initLog();
    Logger::setNullSink();
    benchmark::Initialize(&argc, argv);
    // The fastest repetitions, whatever the names' options (MinTime adds one).
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double rebuild = reporter.fastest("BM_RebuildRepaint400");
    for (const char* figure : {"BM_MarkerMoveRepaint400", "BM_Refresh32PointCurveDialog"}) {
        const double time = reporter.fastest(figure);
        // Both times must be positive, which also rules out a division by zero. A marker move of
        // 50 against a rebuild of 200 prints 0.250.
        if (time > 0 && rebuild > 0) {
            std::printf("%s / BM_RebuildRepaint400 = %.3f\n", figure, time / rebuild);
        }
    }
    // The windows have to go before OnExit and wxEntryCleanup take down the library they depend
    // on.
    delete theRig;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
