#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <set>

// Tells from a flash page's checksum which thermistor patch file the page
// came from. Patch files are read as N3 images: "*.clt" below
// "coolantfactor", "*.air" below "matfactor" (any case, subfolders and
// hidden files included), both below the working directory.
class NTCFinder
{
public:
    enum Kind { COOLANT = 0, AIR = 1 };

    NTCFinder() = default;
    virtual ~NTCFinder() = default;

    // The process-wide finder.
    static NTCFinder& instance();

    void scan(int kind);
    void report();
    // The patch file (name without folder and extension) with a page of
    // that checksum, or an empty text.
    wxString getFileName(uint32_t checkSum) const;
    // The pages a patch file holds; empty for a name no scan recorded.
    std::set<int> getPages(const wxString& name) const;

    // Set once the latest scan has read a file.
    bool isScanned() const { return m_scanned; }

    static wxString folderFor(int kind);
    static wxString extensionFor(int kind);

private:
    bool m_scanned = false;
    std::map<uint32_t, wxString> m_fileByCheckSum;
    std::map<wxString, std::set<int>> m_pagesByFile;
};
