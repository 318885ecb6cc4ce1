#include "screens/wxBitmapLayer.h"

#include "base/Logger.h"

#include <wx/filename.h>
#include <wx/log.h>

wxBitmapLayer::wxBitmapLayer(int8_t layer) : m_layer(layer) {}

wxBitmapLayer::wxBitmapLayer(const wxString& name, int8_t layer) : m_name(name), m_layer(layer) {}

wxBitmapLayer::wxBitmapLayer(int8_t layer, const wxString& path, wxBitmapType type) : m_layer(layer)
{
    load(path, type);
}

wxBitmapLayer::wxBitmapLayer(int8_t layer, const wxString& path, const wxString& name, wxBitmapType type)
    : m_layer(layer)
{
    load(path, type);
    m_name = name;
}

void wxBitmapLayer::load(const wxString& path, wxBitmapType type)
{
    // Pictures load quietly: a missing or broken file leaves an empty layer
    // and one log line, never a box.
    if (!wxFileName::FileExists(path)) {
        Logger::log(Logger::WARNING, "wxBitmapLayer: no picture %s", path);
        return;
    }
    wxLogNull quiet;
    if (!LoadFile(path, type)) {
        Logger::log(Logger::WARNING, "wxBitmapLayer: cannot read picture %s", path);
    }
}
