#pragma once

#include "widgets/ToolFrame.h"

#include <memory>

class QUORLogParser;

// The mixture window: asks for a folder of text logs and shows the lambda
// mixture table of every "*.xls" below it. A cancelled choice or a folder
// without logs leaves the window empty.
class QUORMixtureViewFrame : public ToolFrame
{
public:
    QUORMixtureViewFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
    ~QUORMixtureViewFrame() override;

private:
    // Holds the rows the grid was filled from.
    std::unique_ptr<QUORLogParser> m_logParser;

    wxDECLARE_EVENT_TABLE();
};
