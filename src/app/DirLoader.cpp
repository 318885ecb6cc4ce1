/*
 * Finds the newest non-empty file of one directory: a traversal fills the caller's vector through
 * OnFile, empty files are dropped and the rest are ordered by modification time.
 */
#include "app/DirLoader.h"

#include "base/DirHelper.h"

#include <algorithm>

wxDirTraverseResult DirLoader::OnFile(const wxString& fileName)
{
    m_files.emplace_back(fileName);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult DirLoader::OnDir(const wxString&)
{
    return wxDIR_CONTINUE;
}

wxString DirLoader::newestFile(const wxString& dir, const wxString& pattern)
{
    if (!wxDir::Exists(dir)) {
        return wxString();
    }
    wxDir folder(dir);
    if (!folder.IsOpened()) {
        return wxString();
    }
    std::vector<wxFileName> files;
    DirLoader loader(files);
    // Without wxDIR_DIRS the traversal stays in this folder and OnDir is not called.
    folder.Traverse(loader, pattern, wxDIR_FILES);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const wxFileName& f) { return f.GetSize() == 0 || f.GetSize() == wxInvalidSize; }),
                files.end());
    if (files.empty()) {
        return wxString();
    }
    // The comparator takes pointers to pointers, so pointers into files are sorted; files must not
    // change from here on.
    std::vector<wxFileName*> order;
    for (wxFileName& f : files) {
        order.push_back(&f);
    }
    std::stable_sort(order.begin(), order.end(), [](wxFileName* a, wxFileName* b) {
        return DirHelper::compareByModificationTime(&a, &b) < 0;
    });
    return order.front()->GetFullPath();
}
