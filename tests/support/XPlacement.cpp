/*
 * Asks the X server, over a connection kept for the whole run, where a top-level window is, which
 * frame and outline it has and whether a window with a given title is on the screen. A wx window
 * is first turned into its X window id, which is good on any connection to the same server. The
 * wait functions repeat those questions while events are pumped, until the answer matches what wx
 * reports. A missing display or window gives a default XPlaced, an empty list or false, so a
 * caller can simply ask again.
 */
#include "support/XPlacement.h"

#include "support/GuiTest.h"

#include <algorithm>
#include <string>

#include <dlfcn.h>

// Last: Xlib's macros clash with wx names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace gui {

namespace {

// One connection for the whole run: opening one per question costs more
// than the question.
Display* ownDisplay()
{
    // Initialised on the first call. A failed open is remembered as null, so the callers check for
    // null before they ask.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

unsigned long xWindowOf(wxWindow* window)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    // The two functions are looked up among the libraries already loaded, which spares this code
    // the GTK and GDK headers. A symbol that is not there gives null and so the result 0.
    static auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (getWindow == nullptr || getXid == nullptr || window == nullptr || window->GetHandle() == nullptr) {
        return 0;
    }
    // GDK has a window for a widget only once the widget is realized; before that the result is 0.
    void* gdkWindow = getWindow(window->GetHandle());
    return gdkWindow != nullptr ? getXid(gdkWindow) : 0;
}

XPlaced xPlaced(wxWindow* topLevel)
{
    XPlaced placed;
    Display* display = ownDisplay();
    const Window window = xWindowOf(topLevel);
    if (display == nullptr || window == 0) {
        return placed;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return placed;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The x and y in the attributes count from the parent, which under a window manager may be its
    // frame. Translating the window's own corner (0, 0) to the root window gives the place on the
    // screen.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    placed.viewable = attributes.map_state == IsViewable;
    placed.rect = wxRect(x, y, attributes.width, attributes.height);
    return placed;
}

namespace {

// The first count values of a window's property of 32-bit items of type;
// false when it has fewer (or none).
bool property(Display* display, Window window, const char* name, Atom type, unsigned long count, long* values)
{
    // With True the atom is looked up but not created. An unknown name means that nobody on this
    // server has used it, so no window can have the property.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) {
        return false;
    }
    Atom got = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // A property of another type comes back with no items and a shorter one with fewer than count;
    // both fail the test on items.
    const bool found = XGetWindowProperty(display, window, atom, 0, static_cast<long>(count), False, type, &got,
                                          &format, &items, &left, &data) == Success &&
                       items == count && format == 32;
    if (found) {
        // Xlib hands out 32-bit items as an array of long, also where a long has 64 bits, so the
        // data must be read as long and not as a 32-bit type.
        std::copy_n(reinterpret_cast<long*>(data), count, values);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace

XPlaced xFramed(wxWindow* topLevel)
{
    XPlaced placed = xPlaced(topLevel);
    if (!placed.viewable) {
        return placed;
    }
    long extents[4] = {0, 0, 0, 0};
    // The frame's left, right, top and bottom widths, once the manager has
    // set them.
    const bool framed = property(ownDisplay(), xWindowOf(topLevel), "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, extents);
    // Under a manager a window without extents counts as not viewable, which keeps waitFramed
    // waiting. Without a manager the extents stay 0 and the rectangle stays as it is.
    if (!framed && windowManagerRunning()) {
        placed.viewable = false; // not yet framed
    }
    // The extents come as left, right, top, bottom. With 4, 4, 24, 4 a window at (604, 424) of
    // 400x300 becomes (600, 400) of 408x328.
    placed.rect.x -= static_cast<int>(extents[0]);
    placed.rect.y -= static_cast<int>(extents[2]);
    placed.rect.width += static_cast<int>(extents[0] + extents[1]);
    placed.rect.height += static_cast<int>(extents[2] + extents[3]);
    return placed;
}

std::vector<wxRect> xOutline(wxWindow* topLevel)
{
    std::vector<wxRect> out;
    Display* display = ownDisplay();
    const Window window = xWindowOf(topLevel);
    if (display == nullptr || window == 0) {
        return out;
    }
    int count = 0;
    int ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) {
        out.emplace_back(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    if (rects != nullptr) {
        XFree(rects);
    }
    return out;
}

bool waitPlaced(wxWindow* topLevel, int timeoutMs)
{
    return pumpUntil(
        [&] {
            // Both sides are read again on every pass, since pumping events is what brings wx up
            // to date.
            const XPlaced placed = xPlaced(topLevel);
            return placed.viewable && placed.rect == wxRect(topLevel->GetPosition(), topLevel->GetSize());
        },
        timeoutMs);
}

bool waitFramed(wxWindow* topLevel, int timeoutMs)
{
    return pumpUntil(
        [&] {
            const XPlaced placed = xFramed(topLevel);
            return placed.viewable && placed.rect == wxRect(topLevel->GetPosition(), topLevel->GetSize());
        },
        timeoutMs);
}

wxFrame* showFramedWindow(const wxString& title)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(600, 400), wxSize(400, 300));
    frame->Show();
    // wx holds a first window back until the manager has framed it, and
    // shows it tiny for a moment.
    pumpUntil([&] {
        const XPlaced placed = xFramed(frame);
        // The width check rules out the tiny first size, on which wx and the server could also
        // agree. The frame is returned even when the wait runs out.
        return placed.viewable && placed.rect == frame->GetRect() && frame->GetSize().x > 100;
    });
    return frame;
}

namespace {

// Searches depth first, since a manager may put a program's window inside a frame of its own. A
// window that is not viewable ends its branch: nothing below it can be on the screen.
bool shownTitled(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return false;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) {
            return true;
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = shownTitled(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

} // namespace

bool xShownTitled(const wxString& title)
{
    Display* display = ownDisplay();
    if (display == nullptr) {
        return false;
    }
    // Another program's window may go while it is looked at: that error is
    // no reason to end this process.
    XSync(display, False);
    // The handler holds for the whole process. The sync before it delivers earlier errors to the
    // previous handler, and the one after the search lets late errors arrive while they are still
    // ignored.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool found = shownTitled(display, DefaultRootWindow(display), title.ToStdString(wxConvUTF8));
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

bool windowManagerRunning()
{
    Display* display = ownDisplay();
    // Only the presence of the property counts; the window it names is not looked at.
    long check = 0;
    return display != nullptr &&
           property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check);
}

} // namespace gui
