#include "tools/RaceLogFolder.h"

#include "base/DirHelper.h"
#include "expr/QUORLogParser.h"
#include "projects/Helper.h"

std::unique_ptr<QUORLogParser> RaceLogFolder::chooseAndRead(wxWindow* parent, const wxString& message,
                                                            const wxString& startPath)
{
    const wxString dir =
        Helper::selectDirectory(parent, message, startPath, DirHelper::getDir(DIR_BASE, false), false);
    if (dir.empty()) {
        return nullptr;
    }
    auto parser = std::make_unique<QUORLogParser>();
    if (parser->parseDir(dir, "*.xls") == 0) {
        return nullptr;
    }
    return parser;
}
