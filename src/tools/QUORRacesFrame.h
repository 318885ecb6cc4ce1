#pragma once

#include "widgets/ToolFrame.h"

#include <memory>

class QUORLogParser;

// The races window: asks for a folder of text logs, analyses every "*.xls"
// below it for races and shows the races table. A cancelled choice or a
// folder without logs leaves the window empty.
class QUORRacesFrame : public ToolFrame
{
public:
    QUORRacesFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
    ~QUORRacesFrame() override;

private:
    // Holds the rows the analyser reads; outlives the grid.
    std::unique_ptr<QUORLogParser> m_logParser;

    wxDECLARE_EVENT_TABLE();
};
