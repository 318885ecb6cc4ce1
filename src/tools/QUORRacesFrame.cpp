#include "tools/QUORRacesFrame.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "expr/QUORLogParser.h"
#include "tools/QUORRacesDataView.h"
#include "tools/RaceLogFolder.h"
#include "tools/RaceLogAnalyser.h"

wxBEGIN_EVENT_TABLE(QUORRacesFrame, wxFrame)
wxEND_EVENT_TABLE()

QUORRacesFrame::QUORRacesFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size)
{
    const wxString defaultPath = DirHelper::getDir(DIR_BASE, true) + "races";
    Logger::logText(Logger::MESSAGE, "QUORRacesFrame::QUORRacesFrame: path=" + defaultPath);
    m_logParser = RaceLogFolder::chooseAndRead(this, "Please choose the racelog directory (*.xls)", defaultPath);
    if (!m_logParser) {
        return;
    }
    auto analyser = std::make_unique<RaceLogAnalyser>();
    analyser->setLogDesc(m_logParser->getLogDesc());
    analyser->print();
    analyser->binRaces();
    QUORRacesDataView* view = new QUORRacesDataView(this, analyser.release());
    view->Show();
}

QUORRacesFrame::~QUORRacesFrame()
{
    // The grid and its analyser read the parser's rows: they go first.
    DestroyChildren();
}
