/*
 * Takes a chosen folder of logs through the whole analysis in the constructor: the parser supplies
 * the rows, a RaceLogAnalyser finds and bins the races, and a QUORRacesDataView shows them. If
 * there are no logs or no races, a text takes the place of the grid.
 */
#include "tools/QUORRacesFrame.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "expr/QUORLogParser.h"
#include "tools/QUORRacesDataView.h"
#include "tools/RaceLogFolder.h"
#include "tools/RaceLogAnalyser.h"

#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(QUORRacesFrame, ToolFrame)
wxEND_EVENT_TABLE()

QUORRacesFrame::QUORRacesFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : ToolFrame(nullptr, wxID_ANY, title, pos, size)
{
    const wxString defaultPath = DirHelper::getDir(DIR_BASE, true) + "races";
    Logger::logText(Logger::MESSAGE, "QUORRacesFrame::QUORRacesFrame: path=" + defaultPath);
    wxString folder;
    m_logParser =
        RaceLogFolder::chooseAndRead(this, "Please choose the racelog directory (*.xls)", defaultPath, folder);
    if (!m_logParser) {
        if (!folder.empty()) {
            new wxStaticText(this, wxID_ANY, RaceLogFolder::noLogText(folder));
        }
        return;
    }
    // The order matters: print() needs the columns that setLogDesc() looks up, and binRaces()
    // needs the races that print() finds.
    auto analyser = std::make_unique<RaceLogAnalyser>();
    analyser->setLogDesc(m_logParser->getLogDesc());
    analyser->print();
    if (analyser->getRaces().empty()) {
        const wxString text = wxString::Format("No acceleration run in the %u logs of %s",
                                               static_cast<unsigned>(m_logParser->getFiles().size()), folder);
        Logger::logText(Logger::MESSAGE, "QUORRacesFrame: " + text);
        new wxStaticText(this, wxID_ANY, text);
        return;
    }
    analyser->binRaces();
    // The view takes over the analyser, hence release().
    QUORRacesDataView* view = new QUORRacesDataView(this, analyser.release());
    view->Show();
}

QUORRacesFrame::~QUORRacesFrame()
{
    // The grid and its analyser read the parser's rows: they go first.
    DestroyChildren();
}
