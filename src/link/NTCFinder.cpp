/*
 * Builds a lookup from page checksums to patch file names, and from those names to page sets, by
 * parsing the patch files of one kind per scan. Both maps are added to and not emptied between
 * scans, so the kinds can be scanned in turn and then queried together. Until a scan has filled
 * them, the queries return empty values.
 */
#include "link/NTCFinder.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>

NTCFinder& NTCFinder::instance()
{
    static NTCFinder finder;
    return finder;
}

wxString NTCFinder::folderFor(int kind)
{
    // Values outside the enum pair with extensionFor's default: kind 7 would look for "*.hex"
    // below "ntc".
    switch (kind) {
    case COOLANT:
        return "coolantfactor";
    case AIR:
        return "matfactor";
    default:
        return "ntc";
    }
}

wxString NTCFinder::extensionFor(int kind)
{
    switch (kind) {
    case COOLANT:
        return "clt";
    case AIR:
        return "air";
    default:
        return "hex";
    }
}

void NTCFinder::scan(int kind)
{
    // Reset before the folder check, so a missing folder or one without a matching file leaves it
    // false even after an earlier success.
    m_scanned = false;
    const wxString dir = wxGetCwd() + DirHelper::getSeparator() + folderFor(kind);
    if (!wxDirExists(dir)) {
        return;
    }
    const wxString extension = extensionFor(kind);
    // Every file, then the extension compared without case: the masks
    // "*.clt" and "*.air" must also find files named in capitals.
    const wxArrayString files = DirHelper::listFiles(dir, "*", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& path : files) {
        const wxFileName fn(path);
        if (!fn.GetExt().IsSameAs(extension, false)) {
            continue;
        }
        IHexParser parser(DEVICE_N3);
        parser.parse(path, true);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        const wxString name = fn.GetName();
        m_pagesByFile[name] = image->getPageSet();
        for (const int page : image->getPageSet()) {
            // When two files share a page checksum, the one read later takes the entry.
            m_fileByCheckSum[image->getPageCheckSum(page)] = name;
        }
        m_scanned = true;
    }
}

void NTCFinder::report()
{
    Logger::log(Logger::MESSAGE, "NTCFinder::report() patch files: %i, page checksums: %i",
                static_cast<int>(m_pagesByFile.size()), static_cast<int>(m_fileByCheckSum.size()));
}

wxString NTCFinder::getFileName(uint32_t checkSum) const
{
    const auto it = m_fileByCheckSum.find(checkSum);
    return it == m_fileByCheckSum.end() ? wxString() : it->second;
}

std::set<int> NTCFinder::getPages(const wxString& name) const
{
    const auto it = m_pagesByFile.find(name);
    return it == m_pagesByFile.end() ? std::set<int>() : it->second;
}
