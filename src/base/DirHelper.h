#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/string.h>

class wxFileName;

enum DirId {
    DIR_GRAPHICS_CACHE = 0,
    DIR_LOGS = 1,
    DIR_GRAPHICS = 2,
    DIR_CONFIG = 3,
    DIR_ICONS = 4,
    DIR_BASE = 5,
};

// Where the program's files live: every folder hangs below one base folder.
class DirHelper
{
public:
    DirHelper() = delete;

    static void init(const wxString& baseDir);

    // The registered path, with the separator appended on request; empty
    // for an unknown id.
    static wxString getDir(int id, bool withSeparator);
    static wxString getSeparator();

    // A path in dir (which ends with the separator) for a new file derived
    // from name, stamped with the date and/or time. The file is created
    // empty before the name is returned, so two writers in the same second
    // never get the same file; on collision the next "-k" suffix is taken.
    static wxString getStampedFileName(const wxString& name, const wxString& dir, bool withTime,
                                       bool withDate);
    static wxString getStampedFileName(const wxString& name, const wxString& dir, bool withTime,
                                       bool withDate, const wxDateTime& now);

    // Sort callback of a pointer array: the newest file first, files whose
    // times cannot be read last.
    static int compareByModificationTime(wxFileName** a, wxFileName** b);

    // The files in dir matching mask (wxDir flags), sorted by path, so that
    // every listing has a deterministic order.
    static wxArrayString listFiles(const wxString& dir, const wxString& mask, int flags);
};
