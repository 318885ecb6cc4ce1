#include "support/XPlacement.h"

#include "support/GuiTest.h"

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
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

unsigned long xWindowOf(wxWindow* window)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    static auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (getWindow == nullptr || getXid == nullptr || window == nullptr || window->GetHandle() == nullptr) {
        return 0;
    }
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
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    placed.viewable = attributes.map_state == IsViewable;
    placed.rect = wxRect(x, y, attributes.width, attributes.height);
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
            const XPlaced placed = xPlaced(topLevel);
            return placed.viewable && placed.rect == wxRect(topLevel->GetPosition(), topLevel->GetSize());
        },
        timeoutMs);
}

bool windowManagerRunning()
{
    Display* display = ownDisplay();
    if (display == nullptr) {
        return false;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &data) == Success &&
                       count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace gui
