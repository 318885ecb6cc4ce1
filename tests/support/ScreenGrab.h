#pragma once

#include <wx/image.h>
#include <wx/string.h>

namespace gui {

// Grabs the whole X display (ImageMagick's import) into a PNG at path and
// returns it loaded; an invalid image when the grab failed.
wxImage grabScreen(const wxString& path);

} // namespace gui
