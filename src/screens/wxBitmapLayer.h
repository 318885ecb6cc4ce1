#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <cstdint>

// A bitmap with its place in an icon's layer stack and a label, which
// some icons burn into the bitmap.
class wxBitmapLayer : public wxBitmap
{
public:
    wxBitmapLayer() = default;
    explicit wxBitmapLayer(int8_t layer);
    wxBitmapLayer(const wxString& name, int8_t layer);
    // Loads the file; a failed load leaves the bitmap empty, quietly.
    wxBitmapLayer(int8_t layer, const wxString& path, wxBitmapType type);
    wxBitmapLayer(int8_t layer, const wxString& path, const wxString& name, wxBitmapType type);
    ~wxBitmapLayer() override = default;

    int getLayer() const { return m_layer; }
    // A layer already stored in a handler keeps its old slot there until
    // it is set into the handler again.
    void setLayer(int8_t layer) { m_layer = layer; }
    void setName(const wxString& name) { m_name = name; }

    wxString m_name;

private:
    void load(const wxString& path, wxBitmapType type);

    int8_t m_layer = 0;
};
