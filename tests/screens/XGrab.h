#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// What the display shows in a rectangle of the screen, read from the X
// server over a connection of our own (the toolkit's own drawing state is
// not touched).
inline wxImage grabScreen(const wxRect& rect)
{
    wxImage image(rect.width, rect.height);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return image;
    }
    XImage* x = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                          static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (x != nullptr) {
        for (int row = 0; row < rect.height; ++row) {
            for (int col = 0; col < rect.width; ++col) {
                const unsigned long p = XGetPixel(x, col, row);
                image.SetRGB(col, row, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            }
        }
        XDestroyImage(x);
    }
    XCloseDisplay(display);
    return image;
}
