#pragma once

#include <wx/dir.h>
#include <wx/filename.h>

#include <vector>

// Collects the full paths of the files a traversal meets; the list belongs
// to the caller.
class DirLoader : public wxDirTraverser
{
public:
    explicit DirLoader(std::vector<wxFileName>& files) : m_files(files) {}

    wxDirTraverseResult OnFile(const wxString& fileName) override;
    wxDirTraverseResult OnDir(const wxString& dirName) override;

    // The newest non-empty file of dir (files only, no hidden ones) that
    // matches pattern; empty when there is none. An empty file is a name
    // a writer has reserved and not yet written.
    static wxString newestFile(const wxString& dir, const wxString& pattern);

private:
    std::vector<wxFileName>& m_files;
};
