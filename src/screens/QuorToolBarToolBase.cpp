/*
 * Gives a toolbar button one picture per integer state key and swaps them on request. Registered
 * paths or compiled-in images are turned into bitmaps owned by m_stateBitmaps, sized for the
 * toolbar; setState() looks one up and passes it to setBitmap(), which hands it to the toolbar and
 * records its key. The loaders do nothing without a toolbar and setState() ignores a key not
 * loaded, so the toolbar has to be set first, then the pictures loaded, then states chosen.
 */
#include "screens/QuorToolBarToolBase.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "screens/ToolBarToolHost.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toolbar.h>

namespace {

// Pictures load quietly: a file that is missing or unreadable gets one log
// line and never a message box.
bool readable(const wxString& path)
{
    if (wxFileName::FileExists(path)) {
        return true;
    }
    Logger::log(Logger::WARNING, "QuorToolBarToolBase::loadToolBitmap() missing picture: %s", path);
    return false;
}

// On a missing file the result is an invalid bitmap, not an error; pickBitmap() and setBitmap()
// both test IsOk() before using it.
wxBitmap loadPngBitmap(const wxString& path)
{
    wxBitmap bitmap;
    if (readable(path)) {
        wxLogNull quiet;
        if (!bitmap.LoadFile(path, wxBITMAP_TYPE_PNG)) {
            Logger::log(Logger::WARNING, "QuorToolBarToolBase::loadToolBitmap() unreadable picture: %s", path);
        }
    }
    return bitmap;
}

// Gives a wxImage instead of a bitmap because the resampling in pickBitmap() works on images.
wxImage loadPngImage(const wxString& path)
{
    wxImage image;
    if (readable(path)) {
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBITMAP_TYPE_PNG, -1)) {
            Logger::log(Logger::WARNING, "QuorToolBarToolBase::loadToolBitmap() unreadable picture: %s", path);
        }
    }
    return image;
}

} // namespace

QuorToolBarToolBase::QuorToolBarToolBase(int toolId) : m_toolId(toolId) {}

QuorToolBarToolBase::~QuorToolBarToolBase()
{
    // The weak reference turns null when a source is destroyed first, so only living sources are
    // unbound. Without this a source that outlives the tool would call a handler on a dead object.
    for (auto& [source, disconnect] : m_followed) {
        if (source) {
            disconnect(source.get());
        }
    }
}

wxBitmap* QuorToolBarToolBase::pickBitmap(const wxSize& size, bool hasSmall, int smallLimit,
                                          const std::function<wxBitmap()>& loadSmall,
                                          const std::function<wxImage()>& loadBig)
{
    // With a limit of 20, a width of 16 or 20 takes the small picture and 24 goes on to the big
    // one. A small picture that fails to load gives null; the big one is not tried in its place.
    if (hasSmall && size.GetWidth() <= smallLimit) {
        const wxBitmap small = loadSmall();
        return small.IsOk() ? new wxBitmap(small) : nullptr;
    }
    wxImage image = loadBig();
    if (!image.IsOk()) {
        return nullptr;
    }
    // Only the width decides: a file of the right width is taken whatever
    // its height.
    if (image.GetWidth() != size.GetWidth()) {
        // Stretches to exactly the asked size without keeping proportions: a 48 by 48 picture
        // becomes 32 by 32 for a 32 by 32 toolbar.
        image = image.ResampleBicubic(size.GetWidth(), size.GetHeight());
    }
    const wxBitmap bitmap(image);
    return bitmap.IsOk() ? new wxBitmap(bitmap) : nullptr;
}

wxBitmap* QuorToolBarToolBase::loadToolBitmap(const wxString& path, const wxSize& size, bool hasSmallFile,
                                              const wxString& smallPath, int smallLimit)
{
    return pickBitmap(
        size, hasSmallFile, smallLimit, [&] { return loadPngBitmap(smallPath); },
        [&] { return loadPngImage(path); });
}

void QuorToolBarToolBase::loadImages()
{
    if (m_toolBar == nullptr) {
        return;
    }
    const wxSize size = m_toolBar->GetToolBitmapSize();
    for (const auto& [key, paths] : m_imageFiles) {
        wxBitmap* bitmap = nullptr;
        // The number of paths tells which files there are: two mean big then small, one means big
        // only. Any other number leaves the key with a null bitmap, which setBitmap() ignores.
        if (paths.size() == 2) {
            bitmap = loadToolBitmap(paths[0], size, true, paths[1], 20);
        } else if (paths.size() == 1) {
            bitmap = loadToolBitmap(paths[0], size, false, wxString(), 20);
        }
        // Deletes the bitmap loaded earlier for this key, so a pointer taken from stateBitmap()
        // does not survive a second load.
        m_stateBitmaps[key].reset(bitmap);
    }
}

void QuorToolBarToolBase::loadImagesFromXpm()
{
    if (m_toolBar == nullptr) {
        return;
    }
    const wxSize size = m_toolBar->GetToolBitmapSize();
    for (const auto& [key, images] : m_xpmImages) {
        wxBitmap* bitmap = nullptr;
        if (images.size() == 1 || images.size() == 2) {
            const char* const* small = images.size() == 2 ? images[1] : nullptr;
            // A named copy: lambdas cannot capture a structured binding before C++20.
            const char* const* large = images[0];
            bitmap = pickBitmap(
                size, small != nullptr, 20, [&] { return wxBitmap(small); }, [&] { return wxImage(large); });
        }
        m_stateBitmaps[key].reset(bitmap);
    }
}

void QuorToolBarToolBase::setBitmap(wxBitmap* bitmap, bool normal)
{
    if (bitmap == nullptr || m_toolBar == nullptr || !bitmap->IsOk()) {
        return;
    }
    if (normal) {
        m_toolBar->SetToolNormalBitmap(m_toolId, *bitmap);
        // Kept because the toolbar cannot tell later which key it shows; a bitmap that is not in
        // m_stateBitmaps is recorded as -1.
        m_shownKey = keyOf(bitmap);
    } else {
        m_toolBar->SetToolDisabledBitmap(m_toolId, *bitmap);
        m_shownDisabledKey = keyOf(bitmap);
    }
    // The host is set last, after addButton(), so pictures chosen during init() cause no layout
    // update.
    if (m_frameLayoutHandler != nullptr) {
        m_frameLayoutHandler->updateLayout();
    }
}

void QuorToolBarToolBase::setBitmapFromFile(const wxString& path, bool normal)
{
    // A local bitmap belongs to no key, so once it is shown getImageKey() answers -1.
    wxBitmap bitmap = loadPngBitmap(path);
    setBitmap(&bitmap, normal);
}

void QuorToolBarToolBase::setState(int key, bool normal)
{
    const auto it = m_stateBitmaps.find(key);
    if (it != m_stateBitmaps.end()) {
        setBitmap(it->second.get(), normal);
    }
}

void QuorToolBarToolBase::updateLabels()
{
    if (m_toolBar == nullptr) {
        return;
    }
    m_toolBar->SetToolLongHelp(m_toolId, m_longHelp);
    m_toolBar->SetToolShortHelp(m_toolId, m_shortHelp);
}

void QuorToolBarToolBase::addNeededObject(int code)
{
    m_neededObjects.Add(code);
}

void QuorToolBarToolBase::addNeededObjects(const wxArrayInt& codes)
{
    for (int code : codes) {
        m_neededObjects.Add(code);
    }
}

wxToolBarToolBase* QuorToolBarToolBase::addButton(const wxString& label)
{
    if (m_toolBar == nullptr) {
        return nullptr;
    }
    // The toolbar gets its pictures from m_bitmap and m_disabledBitmap here, not through
    // setBitmap(), so both shown keys still read AS_CREATED afterwards.
    const wxBitmap normal = m_bitmap != nullptr
                                ? *m_bitmap
                                : wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR,
                                                           m_toolBar->GetToolBitmapSize());
    const wxBitmap disabled = m_disabledBitmap != nullptr ? *m_disabledBitmap : wxNullBitmap;
    return m_toolBar->AddTool(m_toolId, label, normal, disabled, wxITEM_NORMAL, wxString(), wxString());
}

int QuorToolBarToolBase::getImageKey(bool normal) const
{
    if (normal) {
        // AS_CREATED (-2) means no picture was set since creation, so the key is worked out from
        // the one the button was added with. It differs from -1, which stands for a picture
        // without a key.
        return m_shownKey == AS_CREATED ? keyOf(m_bitmap) : m_shownKey;
    }
    return m_shownDisabledKey == AS_CREATED ? keyOf(m_disabledBitmap) : m_shownDisabledKey;
}

void QuorToolBarToolBase::registerImage(int key, const wxString& file48, const wxString& smallFile)
{
    const wxString dir = DirHelper::getDir(DIR_ICONS, true);
    // Paths are appended, never replaced. Registering a key twice with one file each leaves two
    // paths, and loadImages() then takes the second as the small picture.
    wxArrayString& paths = m_imageFiles[key];
    paths.Add(dir + file48);
    if (!smallFile.empty()) {
        paths.Add(dir + smallFile);
    }
}

wxBitmap* QuorToolBarToolBase::stateBitmap(int key) const
{
    const auto it = m_stateBitmaps.find(key);
    return it == m_stateBitmaps.end() ? nullptr : it->second.get();
}

int QuorToolBarToolBase::keyOf(const wxBitmap* bitmap) const
{
    if (bitmap != nullptr) {
        for (const auto& [key, loaded] : m_stateBitmaps) {
            // Compares addresses, not pixels: a copy of a loaded bitmap is not found.
            if (loaded.get() == bitmap) {
                return key;
            }
        }
    }
    return -1;
}

void QuorToolBarToolBase::enableButton(bool enable)
{
    if (m_toolBar != nullptr) {
        m_toolBar->EnableTool(m_toolId, enable);
    }
}

void QuorToolBarToolBase::switchEcuLink(QuorDeskController& controller)
{
    if (controller.isECUOnline()) {
        controller.setECUOnline(false, true);
    } else {
        controller.setECUOnline(true, false);
    }
}
