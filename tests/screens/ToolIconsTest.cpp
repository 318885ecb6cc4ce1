// The icons of the gauge screens: the layer stack, the icon base painted
// on a memory DC, each icon's pictures as the controller's events arrive,
// clicks, and the file browser in a temporary tree.
#include "ScreenFixture.h"

#include "base/DeviceEvent.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "screens/DevicesIcon.h"
#include "screens/FileDialog.h"
#include "screens/FileIcon.h"
#include "screens/GPSIcon.h"
#include "screens/GaugeFrameBase.h"
#include "screens/HideIcon.h"
#include "screens/LayerHandler.h"
#include "screens/MultiGaugeGroupManager.h"
#include "screens/QuorToolIconBase.h"
#include "screens/SelectInputIcon.h"
#include "screens/StateIcon.h"
#include "screens/ToolIcons.h"
#include "screens/WindowRegBase.h"
#include "screens/wxBitmapLayer.h"
#include "support/LogCapture.h"
#include "widgets/DrawHelper.h"

#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/rawbmp.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>

namespace {

// A bitmap of one colour and alpha.
wxBitmap filled(int w, int h, const wxColour& colour, unsigned char alpha)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    // A new wxImage has no alpha channel and GetAlpha returns null for it, so InitAlpha has to
    // come before the memset. The channel holds one byte per pixel, hence w * h bytes; the cast
    // makes the product a size_t before it is multiplied.
    image.InitAlpha();
    memset(image.GetAlpha(), alpha, static_cast<size_t>(w) * h);
    return wxBitmap(image);
}

// Compares size and the three colour channels only. Alpha is left out, so two pictures that differ
// just in transparency count as the same; tests that care about transparency compare painted
// results instead.
bool sameImage(const wxImage& a, const wxImage& b)
{
    // The loops run over the size of the first image and read the second at the same points, so
    // unequal sizes must end here or the reads would leave the second image.
    if (a.GetSize() != b.GetSize()) {
        return false;
    }
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// An icon as it paints itself.
wxImage painted(const QuorToolIconBase& icon)
{
    // Calls paintOn directly with a DC of the icon's size, so the result depends neither on the
    // icon being shown nor on a paint event arriving.
    return gui::renderToImage(icon.GetSize(), [&](wxDC& dc) { icon.paintOn(dc); });
}

// A picture of the icons folder with a label burnt in as the icons do,
// painted over black.
wxImage expected(const wxString& file, const wxString& label = wxString(), bool pressed = false)
{
    wxBitmapLayer layer(0, QuorToolIconBase::iconPath(file), label, wxBITMAP_TYPE_PNG);
    if (!label.empty()) {
        // The DC is handed over with no bitmap selected; the label ends up in the layer's own
        // bitmap, which the label test reads back. It must be burnt in before the layer is drawn
        // below.
        wxMemoryDC dc;
        dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID));
        QuorToolIconBase::drawLabel(dc, &layer, pressed ? wxPoint(1, 1) : wxPoint(0, 0));
    }
    // The handler keeps a pointer to the layer and does not own it, so a layer on the stack will
    // do as long as it is declared first and outlives the handler.
    LayerHandler layers;
    layers.setLayer(&layer);
    return gui::renderToImage(layer.GetSize(), [&](wxDC& dc) {
        // Icons paint over black, so the reference needs the same ground: where the picture is
        // transparent, a DC left at another colour would make every comparison with painted()
        // fail.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        layers.drawLayers(dc);
    });
}

// The image a layer holds against a picture file.
bool holds(const wxBitmapLayer* layer, const wxString& file)
{
    // A missing layer is a mismatch, not a crash. The file is compared as it lies on disk, so this
    // suits layers without a burnt-in label; labelled icons go through painted() and expected().
    return layer != nullptr && sameImage(layer->ConvertToImage(), wxImage(QuorToolIconBase::iconPath(file)));
}

// Stands in for the window registry and only counts calls, so a test can tell how often an icon
// asked for an update or a hide without real windows vanishing.
struct FakeRegistry : WindowRegBase
{
    void UpdateList() override { ++updates; }
    void hideAll() override { ++hides; }
    void Maximize() override { ++maximizes; }
    int updates = 0, hides = 0, maximizes = 0;
};

// The smallest concrete icon: its layer 0 is whatever the test passes in, which may be null or a
// bitmap that failed to load, to drive the base through its fallbacks. The file name is the icon's
// own default picture, and the 100x100 size lasts only when no picture is found at all.
class TestIcon : public QuorToolIconBase
{
public:
    TestIcon(wxWindow* parent, const wxString& fileName, wxBitmapLayer* first)
        : QuorToolIconBase(parent, wxID_ANY, wxPoint(7, 9), fileName, wxSize(100, 100), wxNO_BORDER, "Mine"),
          m_first(first)
    {
    }
    // Run by the tests after construction. A virtual call from the base constructor would not
    // reach this override, and m_first would not be set yet.
    void initLayer() override { setLayer(m_first); }

private:
    // Not owned: the tests pass layers that live on their stack.
    wxBitmapLayer* m_first;
};

// Gives each icon test a private copy of the pictures, the registered icon types and an open gauge
// window. A test then adds icons with add(), feeds them controller events with post() and clicks
// them with press(), and compares what they paint or hold.
class IconTest : public ScreenTest
{
protected:
    IconTest()
    {
        const wxString from = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/graphics/icons/";
        const wxString to = DirHelper::getDir(DIR_ICONS, true);
        // The full flag creates missing parent folders too and accepts a folder that is already
        // there. Without the folder the copies below would fail and each icon would come up
        // without its picture.
        wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
        wxArrayString files;
        // With wxDIR_FILES alone the search stays in the top folder. It returns full paths, so the
        // copy below keeps just the file name.
        wxDir::GetAllFiles(from, &files, "*.png", wxDIR_FILES);
        for (const wxString& f : files) {
            wxCopyFile(f, to + wxFileName(f).GetFullName());
        }
        // AddToolIcon finds icons by name, so the types have to be registered before the first
        // add().
        ToolIcons::registerAll();
        window = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), "Icons", wxPoint(0, 28), wxSize(400, 300),
                                    wxNO_BORDER | wxSTAY_ON_TOP);
        window->Show();
    }
    ~IconTest() override
    {
        // The chooser is shared by all icons, and the tests install lambdas that capture their
        // locals by reference. Left in place, it would reach into a finished test's stack on the
        // next menu.
        QuorToolIconBase::setMenuChooser(nullptr);
        // Null when the test has destroyed the window itself, as the screen manager test does.
        if (window != nullptr) {
            window->Destroy();
        }
        // Destroying a window can be deferred to the event loop. Pumping here lets it finish while
        // the base fixture's controller and main frame still exist, since the base destructor runs
        // after this body.
        gui::pumpEvents();
    }

    template <class Icon>
    Icon* add(const wxString& name, wxWindow* into = nullptr)
    {
        // The cast is unchecked, so a window passed in must really be a GaugeFrameBase. Without
        // one the icon goes into the fixture's own window.
        GaugeFrameBase* w = into != nullptr ? static_cast<GaugeFrameBase*>(into) : window;
        // AddToolIcon returns a status, not the icon, so the new child is found as the key that
        // this copy of the map lacks. It has to be a copy: a reference would already contain the
        // new icon and nothing would be found.
        const GaugeFrameBase::WidgetMap before = w->getChildren();
        EXPECT_EQ(w->AddToolIcon(name, wxPoint(10, 10), nullptr), 0);
        for (const auto& child : w->getChildren()) {
            if (before.count(child.first) == 0) {
                // Null if the name was registered for another type, just as when no child was
                // added; callers assert on the result before using it.
                return dynamic_cast<Icon*>(child.second);
            }
        }
        return nullptr;
    }

    template <class E>
    void post(int value)
    {
        // Posting only queues the event. The pump delivers it, so the icon's reaction can be
        // checked right after this call.
        E::post(controller.get(), value);
        gui::pumpEvents();
    }

    // Sends one mouse event straight to the icon's handler and returns when it has been handled,
    // so a click is a down followed by an up. Nothing is pumped: a test whose click has queued
    // follow-up work must pump itself.
    static void press(wxWindow* icon, wxEventType type)
    {
        wxMouseEvent e(type);
        e.SetEventObject(icon);
        icon->GetEventHandler()->ProcessEvent(e);
    }

    GaugeFrameBase* window = nullptr;
};

} // namespace

TEST(LayerHandlerTest, OneLayerPerNumberDrawnFromMinus125To126)
{
    // The numbers sit on the edges of the drawn range: -125 and 126 are the last ones drawn, -126
    // and 127 are stored and can be fetched but never reach the draw order.
    wxBitmapLayer low(-125), high(126), under(-126), over(127), zero(0), zeroAgain(0), ten(10);
    LayerHandler layers;
    // Set out of order on purpose, so the ascending draw order checked below cannot come from the
    // order of insertion.
    for (wxBitmapLayer* l : {&high, &over, &ten, &zero, &under, &low}) {
        EXPECT_TRUE(layers.setLayer(l));
    }
    EXPECT_EQ(layers.getDrawOrder(), (std::vector<wxBitmapLayer*>{&low, &zero, &ten, &high}));
    EXPECT_EQ(layers.getLayer(127), &over);
    EXPECT_EQ(layers.getLayer(-126), &under);
    EXPECT_EQ(layers.getLayer(5), nullptr);

    // Replaced: the earlier object lives on and can be set again.
    layers.setLayer(&zeroAgain);
    EXPECT_EQ(layers.getLayer(0), &zeroAgain);
    layers.setLayer(&zero);
    EXPECT_EQ(layers.getLayer(0), &zero);

    // Nothing was set under 5, so the removal reports false and the four drawn layers stay.
    EXPECT_FALSE(layers.removeLayer(static_cast<int8_t>(5)));
    EXPECT_EQ(layers.getDrawOrder().size(), 4u);
    EXPECT_TRUE(layers.removeLayer(&zeroAgain)); // the number's layer, whichever object
    EXPECT_EQ(layers.getLayer(0), nullptr);
    EXPECT_EQ(layers.getDrawOrder(), (std::vector<wxBitmapLayer*>{&low, &ten, &high}));

    // setLayers counts those that found their number taken.
    LayerHandler more;
    wxBitmapLayer a(3), b(3), c(4);
    more.setLayer(&c);
    // The count is 2: a finds number 3 free, b finds it taken by a, and c finds 4 taken by itself
    // from the line before. An occupied number is still overwritten, so b ends up at 3.
    EXPECT_EQ(more.setLayers({&a, &b, &c}), 2);
    EXPECT_EQ(more.getLayer(3), &b);
    // Drawing an empty handler succeeds and leaves the DC untouched, so the pixel keeps the white
    // that renderToImage starts with.
    const wxImage none = gui::renderToImage(wxSize(4, 4), [&](wxDC& dc) { EXPECT_TRUE(LayerHandler().drawLayers(dc)); });
    EXPECT_TRUE(gui::near(gui::pixel(none, 1, 1), {255, 255, 255}, 0));
}

TEST_F(IconTest, BasePaintsLayersOverBlackAndSizesToLayerZero)
{
    // Layer 0: red, its right half transparent; layer 10 half-white over
    // the top left; layer -3 green under everything.
    wxImage base(20, 10);
    base.SetRGB(wxRect(0, 0, 20, 10), 255, 0, 0);
    // Transparency is set pixel by pixel for columns 10 to 19; the left half keeps the opaque
    // value that InitAlpha gives.
    base.InitAlpha();
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x) {
            base.SetAlpha(x, y, 0);
        }
    }
    wxBitmapLayer zero(0);
    // Assigning through the wxBitmap base replaces just the picture; the layer keeps the number it
    // was built with.
    static_cast<wxBitmap&>(zero) = wxBitmap(base);
    wxBitmapLayer overlay(10);
    static_cast<wxBitmap&>(overlay) = filled(5, 5, *wxWHITE, 128);
    wxBitmapLayer under(-3);
    static_cast<wxBitmap&>(under) = filled(20, 2, wxColour(0, 255, 0), 255);

    auto* icon = new TestIcon(window, "missing.png", &zero);
    EXPECT_EQ(icon->GetName(), "QuorToolIconBase");
    // An icon starts hidden; neither its layers nor its painting depend on it being shown.
    EXPECT_FALSE(icon->IsShown());
    icon->initLayer();
    icon->getLayers()->setLayer(&overlay);
    icon->getLayers()->setLayer(&under);
    // Layer 0 alone sets the size: neither the 100x100 of the constructor nor the 5x5 overlay
    // counts. The region spans the whole picture too, its transparent right half included.
    EXPECT_EQ(icon->GetSize(), wxSize(20, 10));
    EXPECT_EQ(icon->GetPosition(), wxPoint(7, 9));
    EXPECT_EQ(icon->getRegion().GetBox(), wxRect(0, 0, 20, 10));
    const wxImage image = painted(*icon);
    // Four points, one per case. (8, 8) is opaque red away from the overlay. (15, 8) is
    // transparent and below the two green rows, so black shows. (15, 0) is transparent with green
    // beneath. (2, 2) is white at 128 of 255 over red, which leaves red at 255 and lifts green and
    // blue to about 128; the tolerance covers rounding in the blend.
    EXPECT_TRUE(gui::near(gui::pixel(image, 8, 8), {255, 0, 0}));
    EXPECT_TRUE(gui::near(gui::pixel(image, 15, 8), {0, 0, 0}));
    EXPECT_TRUE(gui::near(gui::pixel(image, 15, 0), {0, 255, 0}));
    EXPECT_TRUE(gui::near(gui::pixel(image, 2, 2), {255, 128, 128}, 12));
    // The icon's handler points at the three layers on this stack, so the icon has to go before
    // they do; the fixture would destroy it only after the test body has ended.
    icon->Destroy();
}

TEST_F(IconTest, MissingPicturesFallBackToTheDefaultThenDefaultPngThenNothing)
{
    wxBitmapLayer empty(0, QuorToolIconBase::iconPath("nowhere.png"), wxBITMAP_TYPE_PNG);
    EXPECT_FALSE(empty.IsOk());
    // The layer exists but its bitmap failed to load, which counts like no layer: the icon falls
    // back to its own file.
    auto* own = new TestIcon(window, "officon.png", &empty);
    own->initLayer();
    EXPECT_EQ(own->GetSize(), wxImage(QuorToolIconBase::iconPath("officon.png")).GetSize());
    EXPECT_TRUE(holds(own->getLayers()->getLayer(0), "officon.png"));

    // Next step of the chain: no layer and an own file that does not exist, so default.png is
    // taken.
    auto* fallback = new TestIcon(window, "nowhere.png", nullptr);
    fallback->initLayer();
    EXPECT_TRUE(holds(fallback->getLayers()->getLayer(0), "default.png"));

    // Removes the copy in the test's folder, not the source picture; the fixture copies the set
    // afresh for each test. With the last fallback gone the icon keeps its constructor size and
    // has no layer 0.
    wxRemoveFile(QuorToolIconBase::iconPath("default.png"));
    auto* none = new TestIcon(window, "nowhere.png", nullptr);
    none->initLayer();
    EXPECT_EQ(none->GetSize(), wxSize(100, 100));
    EXPECT_EQ(none->getLayers()->getLayer(0), nullptr);
}

TEST_F(IconTest, LabelsAreCentredAndPressedOnesMoveOnePixel)
{
    for (bool pressed : {false, true}) {
        wxBitmapLayer layer(wxString("N3"), 0);
        // Opaque black, so any bright pixel found afterwards must come from the label.
        static_cast<wxBitmap&>(layer) = filled(40, 40, *wxBLACK, 255);
        wxMemoryDC dc;
        dc.SetPen(*wxWHITE_PEN);
        const wxPoint offset = pressed ? wxPoint(1, 1) : wxPoint(0, 0);
        QuorToolIconBase::drawLabel(dc, &layer, offset);
        const wxSize text = DrawHelper::getPixelTextWidth("N3");
        // Where the text should be: 5 pixels high and centred with integer division, so the top
        // row is (40 - 5) / 2 = 17, or 18 when pressed. A text 9 pixels wide would start at column
        // (40 - 9) / 2 = 15.
        const wxRect box(wxPoint((40 - text.x) / 2, (40 - 5) / 2) + offset, wxSize(text.x, 5));
        const wxImage image = layer.ConvertToImage();
        int inside = 0, outside = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (image.GetRed(x, y) > 128) {
                    // The conditional yields one of the two counters itself, and that one is
                    // incremented.
                    ++(box.Contains(x, y) ? inside : outside);
                }
            }
        }
        // Both checks are needed: enough lit pixels inside show that something was drawn, and none
        // outside shows that it sits exactly where expected, including the one pixel shift.
        EXPECT_GT(inside, 8) << pressed;
        EXPECT_EQ(outside, 0) << pressed;
        // The first column of "N" is lit from top to bottom.
        EXPECT_GT(image.GetRed(box.x, box.y + 2), 128);
    }
}

TEST_F(IconTest, DevicesIconFollowsTheUnitAndThePort)
{
    auto* icon = add<DevicesIcon>("Devices");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(sameImage(painted(*icon), expected("state-red.png", "N/A")));
    EXPECT_EQ(icon->GetSize(), wxSize(40, 40));
    // The steps build on each other. Device 2 arrives while the link is closed and changes nothing
    // visible, yet opening the link shows TRL with no further device event, so the icon has to
    // remember the device behind the white picture. -1 and the unknown 7 both end in red.
    struct Step
    {
        std::function<void()> event;
        const char* file;
        const char* label;
    } steps[] = {
        {[&] { post<ECUCommEvent>(0); }, "state-white.png", "N/A"},
        {[&] { post<DeviceEvent>(2); }, "state-white.png", "N/A"},
        {[&] { post<ECUCommEvent>(1); }, "state-green.png", "TRL"},
        {[&] { post<DeviceEvent>(1); }, "state-green.png", "N3"},
        {[&] { post<DeviceEvent>(3); }, "state-green.png", "ARM"},
        {[&] { post<DeviceEvent>(-1); }, "state-red.png", "N/A"},
        {[&] { post<DeviceEvent>(7); }, "state-red.png", "N/A"},
    };
    for (const Step& s : steps) {
        s.event();
        EXPECT_TRUE(sameImage(painted(*icon), expected(s.file, s.label))) << s.file << " " << s.label;
    }
    // Pressed: the darker picture with the label a pixel on; a release
    // without a controller link only restores it.
    press(icon, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(sameImage(painted(*icon), expected("state-red-down.png", "N/A", true)));
}

TEST_F(IconTest, StateIconsFollowTheirLink)
{
    struct Case
    {
        const char* name;
        std::function<void()> event;
        const char* file;
    };
    auto* ecu = add<StateIcon>("State.ECU");
    auto* aim = add<StateIcon>("State.AIM");
    auto* gps = add<StateIcon>("State.GPS");
    ASSERT_TRUE(ecu && aim && gps);
    EXPECT_EQ(ecu->getKind(), "ECU");
    // The kind is the same with or without the "State." prefix. The temporary icon leaves its
    // parent window again at the end of the statement.
    EXPECT_EQ(StateIcon(window, wxID_ANY, "ECU", wxPoint(0, 0)).getKind(), "ECU");
    for (StateIcon* icon : {ecu, aim, gps}) {
        EXPECT_TRUE(sameImage(painted(*icon), expected("state-red.png", icon->getKind()))) << icon->getKind();
    }
    // One sequence drives both the ECU and the AIM icon, while GPS must stay at its starting red
    // throughout. Reopening the link gives green again because state 3, posted before it closed,
    // is remembered.
    const Case ecuCases[] = {
        {"ECU", [&] { post<ECUEvent>(1); }, "state-green.png"},
        {"ECU", [&] { post<ECUEvent>(2); }, "state-red.png"},
        {"ECU", [&] { post<ECUEvent>(3); }, "state-green.png"},
        {"ECU", [&] { post<ECUCommEvent>(0); }, "state-white.png"},
        {"ECU", [&] { post<ECUCommEvent>(1); }, "state-green.png"},
        {"ECU", [&] { post<ECUEvent>(-1); }, "state-red.png"},
    };
    for (const Case& c : ecuCases) {
        c.event();
        EXPECT_TRUE(sameImage(painted(*ecu), expected(c.file, "ECU"))) << c.file;
        EXPECT_TRUE(sameImage(painted(*aim), expected(c.file, "AIM"))) << c.file;
        EXPECT_TRUE(sameImage(painted(*gps), expected("state-red.png", "GPS")));
    }
    // Any GPS state other than 0 and 1 in this list is yellow, 7 included. A fix posted while the
    // link is closed stays hidden behind white and shows as green once the link opens.
    const Case gpsCases[] = {
        {"GPS", [&] { post<GPSEvent>(1); }, "state-green.png"},
        {"GPS", [&] { post<GPSEvent>(2); }, "state-yellow.png"},
        {"GPS", [&] { post<GPSEvent>(3); }, "state-yellow.png"},
        {"GPS", [&] { post<GPSEvent>(7); }, "state-yellow.png"},
        {"GPS", [&] { post<GPSEvent>(0); }, "state-red.png"},
        {"GPS", [&] { post<GPSCommEvent>(0); }, "state-white.png"},
        {"GPS", [&] { post<GPSEvent>(1); }, "state-white.png"},
        {"GPS", [&] { post<GPSCommEvent>(1); }, "state-green.png"},
    };
    for (const Case& c : gpsCases) {
        c.event();
        EXPECT_TRUE(sameImage(painted(*gps), expected(c.file, "GPS"))) << c.file;
    }
    // Another kind keeps its first picture; a click changes only the picture.
    StateIcon log(window, wxID_ANY, "State.LOG", wxPoint(0, 0));
    // Built directly and not through AddToolIcon, so the test itself has to hand over the
    // controller and load the first picture.
    log.SetQuorDeskController(controller.get());
    log.initLayer();
    post<ECUEvent>(1);
    post<GPSEvent>(1);
    EXPECT_TRUE(sameImage(painted(log), expected("state-red.png", "LOG")));
    // Taken before the click and compared after it, to show that clicking a state icon does not
    // switch the link. The AIM icon is green here because of the running state posted just above.
    const bool online = controller->isECUOnline();
    press(aim, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(sameImage(painted(*aim), expected("state-green-down.png", "AIM", true)));
    press(aim, wxEVT_LEFT_UP);
    EXPECT_TRUE(sameImage(painted(*aim), expected("state-green.png", "AIM")));
    EXPECT_EQ(controller->isECUOnline(), online);
}

// An icon opened after the link events shows the links as they stand at
// once, as an icon open all along does, not its starting red.
TEST_F(IconTest, IconsOpenShowingTheLinksAsTheEventsLeftThem)
{
    // The cases share one controller and add up: the second posts only a GPS state and so still
    // expects N3 in green, and the last one reopens just the ECU link, which leaves both GPS
    // pictures offline.
    const struct
    {
        const char* name;
        std::function<void()> events;
        const char* devices; // picture and label of each icon at open
        const char* devicesLabel;
        const char* ecu;
        const char* gps;
        const char* gpsIcon;
    } cases[] = {
        {"unit running, fix", [&] { post<DeviceEvent>(1); post<ECUEvent>(1); post<GPSEvent>(1); },
         "state-green.png", "N3", "state-green.png", "state-green.png", "tbGPS-true.png"},
        {"no fix", [&] { post<GPSEvent>(2); }, "state-green.png", "N3", "state-green.png", "state-yellow.png",
         "tbGPS-warning.png"},
        {"links closed", [&] { post<ECUCommEvent>(0); post<GPSCommEvent>(0); }, "state-white.png", "N/A",
         "state-white.png", "state-white.png", "tbGPS-offline.png"},
        {"Tirel in its boot loader", [&] { post<ECUCommEvent>(1); post<DeviceEvent>(2); post<ECUEvent>(2); },
         "state-green.png", "TRL", "state-red.png", "state-white.png", "tbGPS-offline.png"},
    };
    for (const auto& c : cases) {
        // The events are posted and delivered before the screen exists, so its icons cannot have
        // received them and must pick up the state as they open.
        c.events();
        auto* screen = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), c.name, wxPoint(0, 28),
                                          wxSize(400, 300), wxNO_BORDER);
        screen->Show();
        auto* devices = add<DevicesIcon>("Devices", screen);
        auto* ecu = add<StateIcon>("State.ECU", screen);
        auto* aim = add<StateIcon>("State.AIM", screen);
        auto* gps = add<StateIcon>("State.GPS", screen);
        auto* gpsIcon = add<GPSIcon>("Gps", screen);
        ASSERT_TRUE(devices && ecu && aim && gps && gpsIcon) << c.name;
        EXPECT_TRUE(sameImage(painted(*devices), expected(c.devices, c.devicesLabel))) << c.name;
        EXPECT_TRUE(sameImage(painted(*ecu), expected(c.ecu, "ECU"))) << c.name;
        EXPECT_TRUE(sameImage(painted(*aim), expected(c.ecu, "AIM"))) << c.name;
        EXPECT_TRUE(sameImage(painted(*gps), expected(c.gps, "GPS"))) << c.name;
        EXPECT_TRUE(holds(gpsIcon->getLayers()->getLayer(0), c.gpsIcon)) << c.name;
        // Each round gets a new screen. The old one is gone before the next case posts, so its
        // icons take no part in it.
        screen->Destroy();
        gui::pumpEvents();
    }
}

TEST_F(IconTest, IconsOnTwoScreensBothFollow)
{
    auto* other = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), "Other", wxPoint(0, 400), wxSize(200, 100),
                                     wxNO_BORDER);
    auto* first = add<DevicesIcon>("Devices");
    auto* second = add<DevicesIcon>("Devices", other);
    ASSERT_TRUE(first && second);
    post<ECUCommEvent>(1);
    post<DeviceEvent>(1);
    // getState is the icon's own number, not the event's value: with the link open, device 1 gives
    // 3 and device 2 gives 4.
    EXPECT_EQ(first->getState(), 3);
    EXPECT_EQ(second->getState(), 3);
    other->Destroy();
    gui::pumpEvents();
    // The icon gone, its handlers went with it.
    post<DeviceEvent>(2);
    EXPECT_EQ(first->getState(), 4);
}

TEST_F(IconTest, GpsIconShowsOneOfFourPictures)
{
    auto* icon = add<GPSIcon>("Gps");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), "tbGPS-false.png"));
    // Capturing starts after the icon was added, so what it logs while opening is not part of the
    // count below.
    LogCapture log;
    struct Case
    {
        std::function<void()> event;
        const char* file;
    } cases[] = {
        {[&] { post<GPSEvent>(1); }, "tbGPS-true.png"},
        {[&] { post<GPSEvent>(2); }, "tbGPS-warning.png"},
        {[&] { post<GPSEvent>(3); }, "tbGPS-warning.png"},
        {[&] { post<GPSCommEvent>(0); }, "tbGPS-offline.png"},
        {[&] { post<GPSEvent>(1); }, "tbGPS-offline.png"},
        {[&] { post<GPSCommEvent>(1); }, "tbGPS-true.png"},
        {[&] { post<GPSEvent>(0); }, "tbGPS-false.png"},
    };
    for (const Case& c : cases) {
        c.event();
        EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), c.file)) << c.file;
    }
    // One line for each of the seven events, including those that leave the picture as it was,
    // such as the fix reported while the link is closed.
    EXPECT_EQ(log.count("GPSIcon::show() m_gpsState="), 7);
    press(icon, wxEVT_LEFT_DOWN);
    press(icon, wxEVT_LEFT_UP);
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), "tbGPS-false.png"));
}

TEST_F(IconTest, InputIconShowsTheInputAndTheEcuLink)
{
    auto* icon = add<SelectInputIcon>("Input");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), "input.png"));
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(10), "inputNone.png"));
    // Layer 0 is the button, 10 the input and 20 the ECU link. The link layer is absent until the
    // first event about the unit arrives.
    EXPECT_EQ(icon->getLayers()->getLayer(20), nullptr);
    EXPECT_TRUE(icon->getPopupMenu()->IsChecked(SelectInputIcon::noneId()));
    // The connected picture needs both a running unit and an open link. The first case has the
    // unit running with no link reported yet, and the later ones take away one condition at a
    // time.
    struct Case
    {
        std::function<void()> event;
        const char* file;
    } cases[] = {
        {[&] { post<ECUEvent>(1); }, "ECUnotconn.png"},
        {[&] { post<ECUCommEvent>(1); }, "ECUconn.png"},
        {[&] { post<ECUEvent>(2); }, "ECUnotconn.png"},
        {[&] { post<ECUEvent>(1); }, "ECUconn.png"},
        {[&] { post<ECUCommEvent>(0); }, "ECUnotconn.png"},
    };
    for (const Case& c : cases) {
        c.event();
        EXPECT_TRUE(holds(icon->getLayers()->getLayer(20), c.file)) << c.file;
    }
    // Over the button the input and the link show with their alpha.
    const wxImage image = painted(*icon);
    EXPECT_FALSE(sameImage(image, expected("input.png")));

    // A release marks the current input again before the menu shows.
    icon->getPopupMenu()->Check(SelectInputIcon::fileId(), true);
    std::vector<bool> noneMarked;
    // The chooser stands in for the popup: it gets the menu as it would be shown and returns the
    // chosen id. wxID_NONE means that nothing was picked, so the input stays.
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu& menu) {
        noneMarked.push_back(menu.IsChecked(SelectInputIcon::noneId()));
        return wxID_NONE;
    });
    press(icon, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), "input-down.png"));
    press(icon, wxEVT_LEFT_UP);
    // A single entry also shows that the menu opens on the release and not on the press.
    EXPECT_EQ(noneMarked, std::vector<bool>{true});
    EXPECT_TRUE(holds(icon->getLayers()->getLayer(0), "input.png"));
}

TEST_F(IconTest, HideAndFileMinimizeGoThroughTheRegistry)
{
    FakeRegistry registry;
    // Set on the window before the icons are added; each icon then holds its own pointer, which is
    // why the two have to be cleared one by one further down.
    window->setWindowReg(&registry);
    auto* hide = add<HideIcon>("Hide");
    auto* file = add<FileIcon>("File");
    ASSERT_TRUE(hide && file);
    LogCapture log;
    press(hide, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(holds(hide->getLayers()->getLayer(0), "hide-down.png"));
    press(hide, wxEVT_LEFT_UP);
    EXPECT_TRUE(holds(hide->getLayers()->getLayer(0), "hide.png"));
    EXPECT_TRUE(log.contains("HideIcon::OnLeftDown"));
    EXPECT_TRUE(log.contains("HideIcon::OnLeftUp"));
    // Checked after the press and the release, so the whole click makes exactly one update and one
    // hide.
    EXPECT_EQ(registry.updates, 1);
    EXPECT_EQ(registry.hides, 1);

    // The File menu as it pops up, "Minimize" chosen.
    std::vector<wxString> labels;
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu& menu) {
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            if (item->IsSubMenu()) {
                EXPECT_EQ(item->GetSubMenu()->GetMenuItemCount(), 0u);
            }
        }
        // FindItem gives the item's id, which the icon then handles as the user's choice.
        return menu.FindItem("Minimize");
    });
    press(file, wxEVT_LEFT_UP);
    EXPECT_EQ(labels, (std::vector<wxString>{"Firmware Info", "About", "-", "Minimize", "-", "Exit", "Userdialog test"}));
    EXPECT_EQ(registry.hides, 2);

    // Without a registry neither does anything; "About" without its hook
    // neither; with it, the hook runs.
    hide->setWindowReg(nullptr);
    file->m_windowReg = nullptr;
    // The chooser still answers "Minimize" here, so the unchanged count comes from the missing
    // registry and not from an empty choice.
    press(hide, wxEVT_LEFT_UP);
    press(file, wxEVT_LEFT_UP);
    EXPECT_EQ(registry.hides, 2);
    int abouts = 0;
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu& menu) { return menu.FindItem("About"); });
    // No hook is installed yet, so this first "About" must not be counted; the final count of 1
    // comes from the second click alone.
    press(file, wxEVT_LEFT_UP);
    FileIcon::setAboutHook([&](wxWindow* parent) {
        EXPECT_EQ(parent, file);
        ++abouts;
    });
    press(file, wxEVT_LEFT_UP);
    // The hook is shared and captures locals by reference, so it has to be cleared before they go.
    FileIcon::setAboutHook(nullptr);
    EXPECT_EQ(abouts, 1);

    // "Firmware Info" opens the browser; its answer changes nothing.
    gui::ModalAnswers::get().expectId(wxID_OK);
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu& menu) { return menu.FindItem("Firmware Info"); });
    press(file, wxEVT_LEFT_UP);
    // One dialog in the whole test, which also shows that "Minimize" and "About" opened none.
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_EQ(gui::ModalAnswers::get().shown()[0].title, "Open file");
}

TEST_F(IconTest, ExitAndScreenIconsWorkTheScreenManager)
{
    // The manager opens its own screens, so the fixture's window is not needed. Clearing the
    // pointer keeps the fixture's destructor from destroying it a second time.
    window->Destroy();
    window = nullptr;
    MultiGaugeGroupManager screens(mainFrame, gaugesMenu, controller.get(), true, false);
    ASSERT_TRUE(screens.load(configFile("pdascreen.xml")));
    wxMenu* menu = screens.getScreenMenu();
    // Opens the screen as a user would, by its menu command through the main frame.
    ASSERT_TRUE(mainFrame->ProcessCommand(menu->FindItem("Logger")));
    GaugeFrameBase* logger = screens.getFrame("Logger");
    ASSERT_NE(logger, nullptr);
    QuorToolIconBase* screenIcon = nullptr;
    QuorToolIconBase* exitIcon = nullptr;
    // The manager built these icons from the configuration, so the test has no pointers to them
    // and finds them by position. The two points must match the Logger screen in pdascreen.xml; if
    // it is rearranged, the assertion after the loop fails.
    for (const auto& child : *screens.getWidgets("Logger")) {
        if (child.second->GetPosition() == wxPoint(200, 740)) {
            screenIcon = dynamic_cast<QuorToolIconBase*>(child.second);
        }
        if (child.second->GetPosition() == wxPoint(212, 470)) {
            exitIcon = dynamic_cast<QuorToolIconBase*>(child.second);
        }
    }
    ASSERT_TRUE(screenIcon && exitIcon);
    EXPECT_TRUE(screenIcon->IsShown());

    // The screens' menu, copied with its marks; "Dash" chosen.
    std::vector<wxString> offered;
    QuorToolIconBase::setMenuChooser([&](QuorToolIconBase&, wxMenu& copy) {
        for (const wxMenuItem* item : copy.GetMenuItems()) {
            // A star stands for a check mark, so the comparison covers labels and marks together:
            // just Logger is open at this point.
            offered.push_back(item->GetItemLabelText() + (item->IsChecked() ? "*" : ""));
        }
        return copy.FindItem("Dash");
    });
    press(screenIcon, wxEVT_LEFT_UP);
    gui::pumpEvents();
    EXPECT_EQ(offered, (std::vector<wxString>{"Dash", "Logger*"}));
    ASSERT_NE(screens.getFrame("Dash"), nullptr);
    EXPECT_TRUE(menu->IsChecked(menu->FindItem("Dash")));

    // Exit closes its screen; the manager clears the mark.
    press(exitIcon, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(holds(static_cast<QuorToolIconBase*>(exitIcon)->getLayers()->getLayer(0), "officon-down.png"));
    press(exitIcon, wxEVT_LEFT_UP);
    // The close completes in the event loop. From here on Logger is gone, and screenIcon and
    // exitIcon, which were its children, must not be used any more.
    gui::pumpEvents();
    EXPECT_EQ(screens.getFrame("Logger"), nullptr);
    EXPECT_FALSE(menu->IsChecked(menu->FindItem("Logger")));
    EXPECT_NE(screens.getFrame("Dash"), nullptr);
    // The manager is a local, while the main frame and its menu belong to the fixture and outlive
    // it, so it has to be taken off the frame before it goes out of scope.
    screens.removeFromFrame();
}

TEST_F(IconTest, FileBrowserListsFoldersThenFiles)
{
    // The trailing slash matters: the dialog's paths are compared as plain text, with file names
    // appended directly to the folder.
    const wxString root = dir.path() + "/browse/";
    dir.write("browse/b.txt", "12345");
    dir.write("browse/a-empty.log", "");
    dir.write("browse/.hidden", "x");
    dir.write("browse/zdir/inner.raw", "raw");
    dir.write("browse/adir/.keep", "k");
    FileDialog dialog(mainFrame, 7, wxID_ANY, "Open file", wxDefaultPosition, wxSize(240, 320));
    EXPECT_EQ(dialog.GetTitle(), "Open file");
    EXPECT_EQ(dialog.getCurrentDir(), DirHelper::getDir(DIR_BASE, true));
    wxListCtrl* list = dialog.getList();
    ASSERT_EQ(list->GetColumnCount(), 3);
    const char* headings[] = {"Name", "Date", "Size"};
    const int widths[] = {120, 60, 60};
    for (int c = 0; c < 3; ++c) {
        wxListItem column;
        // The mask tells GetColumn which fields to fill in; without it the text would not be
        // fetched.
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        list->GetColumn(c, column);
        EXPECT_EQ(column.GetText(), headings[c]);
        EXPECT_EQ(list->GetColumnWidth(c), widths[c]);
    }

    dialog.setCurrentDir(root);
    std::vector<wxString> names;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        names.push_back(list->GetItemText(row));
    }
    // The parent entry comes first, then the folders, then the files, each group sorted by name.
    // Names that start with a dot are listed too and sort before letters.
    EXPECT_EQ(names, (std::vector<wxString>{"..", "adir", "zdir", ".hidden", "a-empty.log", "b.txt"}));
    EXPECT_EQ(list->GetItemFont(1).GetWeight(), wxFONTWEIGHT_BOLD);
    // A row that was never given a font may return an invalid one, which must not be asked for its
    // weight; either way the row is not bold.
    EXPECT_FALSE(list->GetItemFont(4).IsOk() && list->GetItemFont(4).GetWeight() == wxFONTWEIGHT_BOLD);
    // The empty file: a size of 0 is shown as text, while the 5 bytes of b.txt get a readable
    // size.
    EXPECT_EQ(list->GetItemText(4, 2), "Not available");
    EXPECT_EQ(list->GetItemText(5, 2), wxFileName::GetHumanReadableSize(wxULongLong(5), "", 1));
    EXPECT_TRUE(wxDateTime().ParseFormat(list->GetItemText(5, 1), "%Y-%m-%d %H:%M:%S"));
    EXPECT_TRUE(list->GetItemText(1, 1).empty());

    const auto select = [&](const wxString& name, wxEventType type) {
        // Searches from the top for the full name. If the row is missing, the assertion leaves
        // only this lambda and the test goes on with its own checks.
        const long row = list->FindItem(-1, name);
        ASSERT_NE(row, -1) << name;
        wxListEvent e(type, list->GetId());
        e.SetEventObject(list);
        // The handler takes the row from the event. The list's real selection is not changed, so
        // each call has to carry its own index.
        e.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(e);
    };
    EXPECT_TRUE(dialog.getSelectedFile().empty());
    select("b.txt", wxEVT_LIST_ITEM_SELECTED);
    EXPECT_EQ(dialog.getSelectedFile(), root + "b.txt");
    EXPECT_EQ(dialog.getPathCtrl()->GetValue(), root + "b.txt");
    select("b.txt", wxEVT_LIST_ITEM_ACTIVATED); // a file: nothing
    EXPECT_EQ(dialog.getCurrentDir(), root);
    select("zdir", wxEVT_LIST_ITEM_SELECTED);
    // Selecting a folder puts the current folder in the path field but leaves the selected file
    // alone. It survives entering the folder as well, so after browsing on the result can still be
    // a file from another folder.
    EXPECT_EQ(dialog.getPathCtrl()->GetValue(), root);
    EXPECT_EQ(dialog.getSelectedFile(), root + "b.txt");
    select("zdir", wxEVT_LIST_ITEM_ACTIVATED);
    EXPECT_EQ(dialog.getCurrentDir(), root + "zdir/");
    EXPECT_EQ(list->GetItemText(1), "inner.raw");
    EXPECT_EQ(dialog.getSelectedFile(), root + "b.txt");
    select("..", wxEVT_LIST_ITEM_ACTIVATED);
    EXPECT_EQ(dialog.getCurrentDir(), root);
    EXPECT_EQ(dialog.getPathCtrl()->GetValue(), root);

    // No way above the root; an unreadable folder lists nothing.
    dialog.setCurrentDir("/");
    // The root still lists "..", since select() asserts that the row exists, but activating it
    // stays where it is. A folder that cannot be read lists no row at all, not even the parent
    // entry.
    select("..", wxEVT_LIST_ITEM_ACTIVATED);
    EXPECT_EQ(dialog.getCurrentDir(), "/");
    dialog.setCurrentDir(root + "gone/");
    EXPECT_EQ(list->GetItemCount(), 0);

    // A name that is no text in the locale's encoding: listed as converted
    // or skipped with a log line, and the rest as before.
    const std::string odd = std::string(root.fn_str()) + "zdir/bad\xff\xfe.raw";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is listed. The bytes 0xff and 0xfe never occur in valid UTF-8.
    std::ofstream(odd) << "x";
    LogCapture log;
    dialog.setCurrentDir(root + "zdir/");
    EXPECT_TRUE(list->FindItem(-1, "inner.raw") != -1);
    // Three rows mean the parent entry, inner.raw and the odd name in converted form. If the name
    // was skipped there are fewer, and then the log line must be there.
    EXPECT_TRUE(list->GetItemCount() == 3 || log.contains("does not convert")) << list->GetItemCount();

    // OK with nothing selected: an empty result.
    FileDialog fresh(mainFrame, 7, wxID_ANY, "Open file", wxDefaultPosition, wxSize(240, 320));
    // The answer is queued first because ShowModal does not return until the dialog is closed. A
    // new dialog is used since the other one still holds b.txt as its selection.
    gui::ModalAnswers::get().expectId(wxID_OK);
    EXPECT_EQ(fresh.ShowModal(), wxID_OK);
    EXPECT_TRUE(fresh.getSelectedFile().empty());
}
