#pragma once

#include "expr/ArrayOfDouble.h"

#include <wx/string.h>

#include <mutex>

// The values of every lookup-table file read so far, by the name as the
// expression wrote it, shared by all parsers of the process. Entries are
// only ever added; a list never changes after its insertion, so a pointer
// to it may be read after the lock is released.
class TableCache
{
public:
    TableCache() = delete;

    // Every other operation must be called with this lock held.
    static std::mutex& mutex();
    static const ArrayOfDouble* find(const wxString& name);
    static const ArrayOfDouble* insert(const wxString& name, ArrayOfDouble values);
};
