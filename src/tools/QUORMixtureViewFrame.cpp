#include "tools/QUORMixtureViewFrame.h"

#include "base/DirHelper.h"
#include "expr/QUORLogParser.h"
#include "projects/Helper.h"
#include "tools/QUORDataLogMixtureView.h"

wxBEGIN_EVENT_TABLE(QUORMixtureViewFrame, wxFrame)
wxEND_EVENT_TABLE()

QUORMixtureViewFrame::QUORMixtureViewFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size)
{
    const wxString defaultPath =
        DirHelper::getDir(DIR_BASE, true) + "races" + DirHelper::getSeparator();
    const wxString dir = Helper::selectDirectory(this, "Please choose the mixturelog directory (*.xls)",
                                                 defaultPath, DirHelper::getDir(DIR_BASE, false), false);
    if (dir.empty()) {
        return;
    }
    auto parser = std::make_unique<QUORLogParser>();
    if (parser->parseDir(dir, "*.xls") == 0) {
        return;
    }
    m_logParser = std::move(parser);
    QUORDataLogMixtureView* view = new QUORDataLogMixtureView(this, m_logParser->getLogDesc());
    view->Show();
}

QUORMixtureViewFrame::~QUORMixtureViewFrame()
{
    DestroyChildren();
}
