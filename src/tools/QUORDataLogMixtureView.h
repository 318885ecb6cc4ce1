#pragma once

#include <wx/grid.h>

class QUORDataLogDesc;

// The mixture table in a grid of 26 manifold-pressure rows (0 to 250 kPa)
// by 17 engine-speed columns (0 to 8000 rpm): each cell with samples shows
// mean lambda, sample count and mean target, coloured green, blue or red
// by how far the means lie apart. Filled once; read-only.
class QUORDataLogMixtureView : public wxGrid
{
public:
    // The log contents are not owned and must outlive the grid.
    QUORDataLogMixtureView(wxWindow* parent, QUORDataLogDesc* logDesc);

private:
    QUORDataLogDesc* m_logDesc;
};
