#pragma once

#include <wx/control.h>
#include <wx/region.h>
#include <wx/toplevel.h>

#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

class LayerHandler;
class QuorDeskController;
class wxBitmapLayer;
class wxMemoryDC;
class wxMenu;

// Base of the small picture icons of a gauge screen: the whole picture is
// the icon's layer stack, painted over black. Icons are created hidden
// (the screen shows them with its other items) and always carry the
// window name "QuorToolIconBase", by which the screen routes presses to
// them. The derived icons own their layers and do all mouse handling.
class QuorToolIconBase : public wxControl
{
public:
    // Answers a popup menu instead of the user: the id chosen, or
    // wxID_NONE. Tests set it; null restores the real popup.
    using MenuChooser = std::function<int(QuorToolIconBase& icon, wxMenu& menu)>;

    QuorToolIconBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxString& fileName,
                     const wxSize& size, long style, const wxString& name);
    ~QuorToolIconBase() override;

    // Puts the starting picture in place and sizes the icon to it.
    virtual void initLayer() = 0;

    // Shows a layer and sizes the icon to layer 0; without a usable bitmap
    // the icon's default picture, then "default.png", takes layer 0; with
    // neither file nothing changes.
    void setLayer(wxBitmapLayer* layer);
    // The icon's rectangle in its own coordinates.
    wxRegion getRegion() const;
    // Burns the layer's name into its bitmap, centred, moved by offset, in
    // the pen set on dc.
    static void drawLabel(wxMemoryDC& dc, wxBitmapLayer* layer, const wxPoint& offset);

    // The full path of a picture in the icons folder.
    static wxString iconPath(const wxString& fileName);

    // Pops the menu up at the pointer and returns the chosen id (wxID_NONE
    // when none); every icon's menu goes through here.
    virtual int popUpMenu(wxMenu& menu);
    static void setMenuChooser(MenuChooser chooser);

    LayerHandler* getLayers() const { return m_layers.get(); }
    // Paints the layers over black on any device context.
    void paintOn(wxDC& dc) const;

protected:
    // Shows a layer without resizing and repaints.
    void showLayer(wxBitmapLayer* layer);
    // A picture of the icons folder as a layer (empty when it cannot be read).
    static std::unique_ptr<wxBitmapLayer> loadLayer(int8_t layer, const wxString& fileName,
                                                    const wxString& name = wxString());
    // Burns the names of the pictures at rest in at (0, 0), of the pressed
    // ones at (1, 1), in white.
    static void burnLabels(const std::vector<wxBitmapLayer*>& normal, const std::vector<wxBitmapLayer*>& pressed);
    // Takes the ECU link offline (once its producer parked) or back online.
    static void toggleEcuLink(QuorDeskController* controller);

    std::unique_ptr<LayerHandler> m_layers;
    wxString m_fileName;
    std::unique_ptr<wxBitmapLayer> m_defaultLayer;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};
