// The table grid at its largest, 64 x 128 cells, in the same run as its
// baselines: a full repaint into a memory DC beside a queued repaint after
// one move of the operating-point mark and a bare blit of the image; the
// paint after 1,000 moves beside the paint after one; the table viewer's
// collection of modified cells beside a bare loop comparing the two float
// arrays. Needs a display (scripts/bench starts Xvfb when there is none).
#include "support/RatioReporter.h"

#include "base/Logger.h"
#include "editors/QUORTableEditor.h"
#include "editors/STViewerTable.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

struct Rig
{
    wxFrame* host = nullptr;
    QUORTableEditor* grid = nullptr;
    STViewerTable* viewer = nullptr;

    Rig()
    {
        host = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
        grid = new QUORTableEditor(host, wxPoint(0, 0), wxDefaultSize);
        TableCells& m = grid->model().cells();
        grid->setDimensions(64, 128);
        for (int r = 0; r < 64; ++r) {
            m.setRowHeader(r, 6400 - 100 * r);
            for (int c = 0; c < 128; ++c) {
                m.setColHeader(c, 100 * c);
                m.setCell(r, c, static_cast<float>((r * 3 + c) % 200));
            }
        }
        m.acceptAllChanges();
        viewer = new STViewerTable(grid);
    }
    TableGridModel& m() { return grid->model(); }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// The grid's image at the client size of a large window (the back buffer
// follows the client size; cells beyond it are clipped).
struct Image
{
    Image() : bitmap(1200, 800, 24), dc(bitmap) {}
    ~Image() { dc.SelectObject(wxNullBitmap); }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

void BM_FullRepaint64x128(benchmark::State& state)
{
    Image image;
    for (auto _ : state) {
        rig().m().queue().setRedrawAll();
        rig().grid->paintTo(image.dc);
    }
}

// Alternates the mark between two cells far apart.
void moveMark(int i)
{
    rig().grid->setLiveValues(i % 2 ? 1000.0f : 5000.0f, i % 2 ? 2000.0f : 9000.0f);
}

void BM_QueuedRepaintAfterOneMove(benchmark::State& state)
{
    Image image;
    rig().m().queue().setRedrawAll();
    rig().grid->paintTo(image.dc);
    int i = 0;
    for (auto _ : state) {
        moveMark(i++);
        rig().grid->paintTo(image.dc);
    }
}

void BM_BareBlit(benchmark::State& state)
{
    Image target;
    const wxBitmap source(target.bitmap.GetWidth(), target.bitmap.GetHeight(), 24);
    for (auto _ : state) {
        target.dc.DrawBitmap(source, 0, 0, false);
    }
}

// The paint alone, after moves of the mark that are not timed.
void paintAfterMoves(benchmark::State& state, int moves)
{
    Image image;
    rig().m().queue().setRedrawAll();
    rig().grid->paintTo(image.dc);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < moves; ++k) {
            moveMark(i++);
        }
        state.ResumeTiming();
        rig().grid->paintTo(image.dc);
    }
}
void BM_PaintAfterOneMove(benchmark::State& state) { paintAfterMoves(state, 1); }
void BM_PaintAfter1000Moves(benchmark::State& state) { paintAfterMoves(state, 1001); }

void BM_UpdateData64x128(benchmark::State& state)
{
    for (auto _ : state) {
        rig().m().cells().setCell(5, 7, 12.0f);
        rig().m().cells().setCell(40, 100, 13.0f);
        rig().viewer->updateData();
    }
}

void BM_CompareFloatArrays(benchmark::State& state)
{
    std::vector<float> a(64 * 128), b(64 * 128);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = b[i] = static_cast<float>(i % 200);
    }
    for (auto _ : state) {
        b[5 * 128 + 7] += 1.0f;
        b[40 * 128 + 100] += 1.0f;
        int changed = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            changed += a[i] != b[i] ? 1 : 0;
        }
        benchmark::DoNotOptimize(changed);
        a = b;
    }
}

#define GRID_BENCH(name) ORVEX_FASTEST_OF(name, 5, benchmark::kMicrosecond)
GRID_BENCH(BM_FullRepaint64x128);
GRID_BENCH(BM_QueuedRepaintAfterOneMove);
GRID_BENCH(BM_BareBlit);
GRID_BENCH(BM_PaintAfterOneMove);
GRID_BENCH(BM_PaintAfter1000Moves);
GRID_BENCH(BM_UpdateData64x128);
GRID_BENCH(BM_CompareFloatArrays);

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: the table grid benchmark needs one (run under Xvfb)\n");
        return 1;
    }
    Logger::initLog();
    Logger::setNullSink();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(
        {{"BM_QueuedRepaintAfterOneMove/repeats:5_min", "BM_FullRepaint64x128/repeats:5_min"},
         {"BM_BareBlit/repeats:5_min", "BM_FullRepaint64x128/repeats:5_min"},
         {"BM_PaintAfter1000Moves/repeats:5_min", "BM_PaintAfterOneMove/repeats:5_min"},
         {"BM_UpdateData64x128/repeats:5_min", "BM_CompareFloatArrays/repeats:5_min"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete rig().viewer;
    rig().host->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
