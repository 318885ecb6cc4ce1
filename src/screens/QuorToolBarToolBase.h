#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QuorDeskController;
class ToolBarToolHost;
class wxToolBar;
class wxToolBarToolBase;

// Base of the main window's state tools: one button of a toolbar whose
// picture shows the state of a link or data source and whose click
// switches it. The toolbar owns the button; the tool answers its events,
// swaps its picture by image key and receives objects from its host by
// object type code.
//
// Its host drives it in this order: construct with a fresh id; connect the
// toolbar's click, right-click and enter events for that id to OnTool,
// OnToolR and OnToolEnter; setToolBar and setToolId; init; record the
// codes of getNeededObjects; addButton; updateLabels;
// setFrameLayoutHandler. Objects then arrive through SendObject.
//
// Pictures are PNG files in the icons folder: per image key a 48-pixel
// file and optionally a small one that toolbars of at most 20 pixels use
// as it is. A missing picture is logged and leaves its key without one.
class QuorToolBarToolBase : public wxEvtHandler
{
public:
    explicit QuorToolBarToolBase(int toolId);
    ~QuorToolBarToolBase() override;

    virtual void OnTool(wxCommandEvent& event) = 0;
    virtual void OnToolR(wxCommandEvent& event) = 0;
    virtual void OnToolEnter(wxCommandEvent& event) = 0;
    // Loads the pictures and sets the first picture, the codes and texts.
    virtual void init() = 0;
    virtual void SendObject(int code, wxEvtHandler* object, const wxString* text) = 0;

    // The picture for a toolbar of bitmap size size: the small file as it
    // is when there is one and the width is at most smallLimit, else the
    // 48-pixel file, resampled unless its width already matches. Null when
    // the file cannot be read. The caller owns the result.
    static wxBitmap* loadToolBitmap(const wxString& path, const wxSize& size, bool hasSmallFile,
                                    const wxString& smallPath, int smallLimit = 20);
    // Loads every registered picture at the toolbar's bitmap size.
    void loadImages();
    // The same from pictures compiled in (m_xpmImages).
    void loadImagesFromXpm();
    // Shows bitmap as the button's normal or disabled picture; nothing for
    // a null or invalid bitmap or without a toolbar.
    void setBitmap(wxBitmap* bitmap, bool normal);
    void setBitmapFromFile(const wxString& path, bool normal);
    // setBitmap with the picture of key; nothing for a key never loaded.
    void setState(int key, bool normal);
    // Pushes the long and short help texts to the toolbar.
    void updateLabels();
    void addNeededObject(int code);
    void addNeededObjects(const wxArrayInt& codes);

    // What the host reads and sets while it adds the button.
    int getToolId() const { return m_toolId; }
    void setToolId(int toolId) { m_toolId = toolId; }
    wxToolBar* getToolBar() const { return m_toolBar; }
    void setToolBar(wxToolBar* toolBar) { m_toolBar = toolBar; }
    ToolBarToolHost* getFrameLayoutHandler() const { return m_frameLayoutHandler; }
    void setFrameLayoutHandler(ToolBarToolHost* host) { m_frameLayoutHandler = host; }
    const wxArrayInt& getNeededObjects() const { return m_neededObjects; }
    const wxString& getShortHelp() const { return m_shortHelp; }
    const wxString& getLongHelp() const { return m_longHelp; }
    wxBitmap* getBitmap() const { return m_bitmap; }
    wxBitmap* getDisabledBitmap() const { return m_disabledBitmap; }
    // Adds the button to the toolbar: the tool's pictures (the stock
    // missing-image picture when it has none), no help texts yet.
    wxToolBarToolBase* addButton(const wxString& label);

    // The image key of the picture the button shows (normal or disabled),
    // -1 when it shows none of the tool's pictures. A toolbar hands back
    // new bitmap objects, so pictures cannot be compared by identity.
    int getImageKey(bool normal = true) const;

protected:
    // Registers the pictures of key, files in the icons folder: the
    // 48-pixel file, then the small file when there is one.
    void registerImage(int key, const wxString& file48, const wxString& smallFile = wxString());
    // The picture loaded for key, or null.
    wxBitmap* stateBitmap(int key) const;

    // Connects handler of this tool to the events of type that source
    // (the controller) sends; the destructor disconnects it again.
    template <class Event, class Tool>
    void follow(wxEvtHandler* source, const wxEventTypeTag<Event>& type, void (Tool::*handler)(Event&))
    {
        Tool* tool = static_cast<Tool*>(this);
        source->Bind(type, handler, tool);
        m_followed.emplace_back(wxWeakRef<wxEvtHandler>(source), [type, handler, tool](wxEvtHandler* from) {
            from->Unbind(type, handler, tool);
        });
    }

    // Enables or disables the button; nothing without a toolbar.
    void enableButton(bool enable);
    // The replay tools are enabled for the file inputs only (7 a raw log,
    // 8 a further file input).
    static bool isFileInput(int inputType) { return inputType == 7 || inputType == 8; }

    // The switch of the ECU link a click makes: offline (waiting until the
    // ECU producer has parked) when it is online, else online.
    static void switchEcuLink(QuorDeskController& controller);

    int m_toolId;
    wxToolBar* m_toolBar = nullptr;
    wxBitmap* m_bitmap = nullptr;
    wxBitmap* m_disabledBitmap = nullptr;
    wxString m_shortHelp;
    wxString m_longHelp;
    std::map<int, std::unique_ptr<wxBitmap>> m_stateBitmaps;
    std::map<int, wxArrayString> m_imageFiles;
    std::map<int, std::vector<const char* const*>> m_xpmImages;
    ToolBarToolHost* m_frameLayoutHandler = nullptr;
    wxArrayInt m_neededObjects;

private:
    // The rule of loadToolBitmap over two loaders.
    static wxBitmap* pickBitmap(const wxSize& size, bool hasSmall, int smallLimit,
                                const std::function<wxBitmap()>& loadSmall,
                                const std::function<wxImage()>& loadBig);
    int keyOf(const wxBitmap* bitmap) const;

    static constexpr int AS_CREATED = -2;
    int m_shownKey = AS_CREATED;
    int m_shownDisabledKey = AS_CREATED;
    std::vector<std::pair<wxWeakRef<wxEvtHandler>, std::function<void(wxEvtHandler*)>>> m_followed;
};
