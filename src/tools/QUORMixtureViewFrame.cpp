/*
 * Reads the logs of a chosen folder in the constructor, keeps the parser as a member and places
 * the mixture grid on its rows. Without a parser the window gets a text at most.
 */
#include "tools/QUORMixtureViewFrame.h"

#include "base/DirHelper.h"
#include "expr/QUORLogParser.h"
#include "tools/QUORDataLogMixtureView.h"
#include "tools/RaceLogFolder.h"

#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(QUORMixtureViewFrame, ToolFrame)
wxEND_EVENT_TABLE()

QUORMixtureViewFrame::QUORMixtureViewFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : ToolFrame(nullptr, wxID_ANY, title, pos, size)
{
    const wxString defaultPath =
        DirHelper::getDir(DIR_BASE, true) + "races" + DirHelper::getSeparator();
    wxString folder;
    m_logParser =
        RaceLogFolder::chooseAndRead(this, "Please choose the mixturelog directory (*.xls)", defaultPath, folder);
    if (!m_logParser) {
        if (!folder.empty()) {
            new wxStaticText(this, wxID_ANY, RaceLogFolder::noLogText(folder));
        }
        return;
    }
    QUORDataLogMixtureView* view = new QUORDataLogMixtureView(this, m_logParser->getLogDesc());
    view->Show();
}

// Members are destroyed before the base class destroys its child windows, so without this body the
// parser would go before the grid.
QUORMixtureViewFrame::~QUORMixtureViewFrame()
{
    // The grid points at the parser's rows: it goes first.
    DestroyChildren();
}
