// One paint of each gauge into a memory DC of its size, beside a plain blit
// of an opaque bitmap of the same size in the same run: a 300×300 needle
// gauge, a 300-wide arc bar, a 200-wide digital read-out. A paint copies the
// gauge's cached picture; "ValuePaint" moves the value before each paint
// (needle, lit segments, grey cover and text all change), so it includes
// redrawing the picture. Needs a display (scripts/bench starts Xvfb when
// there is none).
#include "support/RatioReporter.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/ArcBarGauge.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorGaugeDigital.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

struct Rig
{
    QUORGaugeDesc rpm;
    std::vector<QUORGaugeDesc*> list{&rpm};
    wxFrame* host = nullptr;
    QuorGaugeAgg* needle = nullptr;
    ArcBarGauge* bar = nullptr;
    QuorGaugeDigital* digital = nullptr;

    Rig()
    {
        rpm.setSymbolName("rpm");
        rpm.setTitle("Engine Speed");
        rpm.setUnits("RPM");
        rpm.setMin(0);
        rpm.setMax(8000);
        rpm.setMajorDivisions(8);
        rpm.setMinorDivisions(5);
        rpm.addHighWarningZone(5500, 6500);
        rpm.addHighDangerZone(6500, 8000);
        host = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 400));
        needle = new QuorGaugeAgg(host, wxID_ANY, 0, 0, 300, 300, 0, &list, 0);
        bar = new ArcBarGauge(host, wxID_ANY, "rpm", 300, 0, 300, 0, &list);
        digital = new QuorGaugeDigital(host, wxID_ANY, "rpm", 600, 0, 200, "", 0, &list);
        for (QuorWidgetBase* w : std::initializer_list<QuorWidgetBase*>{needle, bar, digital}) {
            w->selectGaugeDescBySymbol("rpm");
            w->ApplyGaugeDesc();
        }
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// Paints through render into a bitmap of size; with moving, the value
// alternates between two that differ in every part of the picture.
template <class Gauge>
void paint(benchmark::State& state, Gauge* gauge, const wxSize& size, bool moving)
{
    wxBitmap target(size.GetWidth(), size.GetHeight(), 24);
    wxMemoryDC dc(target);
    bool high = false;
    gauge->SetValue(4100);
    gauge->Render(dc); // builds the cached face once
    for (auto _ : state) {
        if (moving) {
            gauge->SetValue(high ? 6200 : 2100);
            high = !high;
        }
        gauge->Render(dc);
    }
    dc.SelectObject(wxNullBitmap);
}

void blit(benchmark::State& state, const wxSize& size)
{
    wxImage image(size.GetWidth(), size.GetHeight());
    image.SetRGB(wxRect(size), 40, 80, 120);
    const wxBitmap source(image, 24);
    wxBitmap target(size.GetWidth(), size.GetHeight(), 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        dc.DrawBitmap(source, 0, 0, false);
    }
    dc.SelectObject(wxNullBitmap);
}

void BM_NeedleGaugePaint(benchmark::State& state) { paint(state, rig().needle, {300, 300}, false); }
void BM_NeedleGaugeValuePaint(benchmark::State& state)
{
    paint(state, rig().needle, {300, 300}, true);
}
void BM_Blit300x300(benchmark::State& state) { blit(state, {300, 300}); }
void BM_ArcBarPaint(benchmark::State& state) { paint(state, rig().bar, {300, 100}, false); }
void BM_ArcBarValuePaint(benchmark::State& state) { paint(state, rig().bar, {300, 100}, true); }
void BM_Blit300x100(benchmark::State& state) { blit(state, {300, 100}); }
void BM_DigitalPaint(benchmark::State& state) { paint(state, rig().digital, {200, 100}, false); }
void BM_DigitalValuePaint(benchmark::State& state)
{
    paint(state, rig().digital, {200, 100}, true);
}
void BM_Blit200x100(benchmark::State& state) { blit(state, {200, 100}); }

#define PAINT_BENCH(name) ORVEX_FASTEST_OF(name, 5, benchmark::kMicrosecond)
PAINT_BENCH(BM_NeedleGaugePaint);
PAINT_BENCH(BM_NeedleGaugeValuePaint);
PAINT_BENCH(BM_Blit300x300);
PAINT_BENCH(BM_ArcBarPaint);
PAINT_BENCH(BM_ArcBarValuePaint);
PAINT_BENCH(BM_Blit300x100);
PAINT_BENCH(BM_DigitalPaint);
PAINT_BENCH(BM_DigitalValuePaint);
PAINT_BENCH(BM_Blit200x100);

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: the widget paint benchmark needs one (run under Xvfb)\n");
        return 1;
    }
    Logger::initLog();
    Logger::setSink([](const wxString&) {}); // the widgets log their steps
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR); // the read-out's backdrop
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_NeedleGaugePaint/repeats:5_min", "BM_Blit300x300/repeats:5_min"},
                            {"BM_NeedleGaugeValuePaint/repeats:5_min", "BM_Blit300x300/repeats:5_min"},
                            {"BM_ArcBarPaint/repeats:5_min", "BM_Blit300x100/repeats:5_min"},
                            {"BM_ArcBarValuePaint/repeats:5_min", "BM_Blit300x100/repeats:5_min"},
                            {"BM_DigitalPaint/repeats:5_min", "BM_Blit200x100/repeats:5_min"},
                            {"BM_DigitalValuePaint/repeats:5_min", "BM_Blit200x100/repeats:5_min"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rig().host->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
