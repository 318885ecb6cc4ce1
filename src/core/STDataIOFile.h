#pragma once

#include "core/STDataIOBase.h"

#include <wx/arrstr.h>

#include <memory>
#include <set>
#include <unordered_map>

class FirmwareConfig;
class MTConfigData;
class Symbol;

// Page I/O with the tuning files config.txt and tables.txt in the config
// folder instead of the unit, so that tuning data is shown and edited with
// no unit connected. Constants map onto file keys: the configuration page
// (5) by name (ign3 may be kept as ign[3]), its bit fields by the scalar
// that shares their byte, and the fixed tables by letter. Scalars and bit
// fields are stored as their byte in config.txt; tables and curves as
// their cells in tables.txt. Scale and translate play no part: the files
// hold raw bytes.
//
// Called by the manager's pass under its lock (a file exchange is short),
// and once at start-up before the workers run.
class STDataIOFile : public STDataIOBase
{
public:
    // The page whose constants config.txt holds.
    static constexpr int CONFIG_PAGE = 5;

    // Nothing is read yet; the description is not owned.
    STDataIOFile(MTConfigData* config, const wxArrayString& files);
    ~STDataIOFile() override;

    // Loads every file of the list afresh from the config folder; a file
    // that is missing leaves its keys absent (a scalar then reads as 0).
    // One there but unreadable (a folder in its place) is noted: reads
    // leave the bytes of absent keys as they are, their pages counting as
    // not read, and writes keep their cells pending.
    void parseFiles();
    // Parses the files and maps the description's constants onto keys.
    void setMap();

    bool readAll() override;
    // Nothing to make permanent: every write is in the files at once.
    bool burnData() override;
    bool readData(ViewerList& viewers) override;
    // The pending cells' bytes, where they differ, into the lines (and
    // table cells) they were loaded from; the list is emptied. Cells the
    // files do not take go back to what the files hold and are refused.
    bool writeData(ViewerList& viewers) override;
    // Refused for a constant without a key (its value lives only in the
    // unit), a scalar config.txt has no line for, a cell tables.txt has no
    // place for.
    bool canStore(const STDataViewerBase& viewer, wxString& why) const override;
    wxString storeName() const override { return "the tuning files"; }
    // The pages of constants the last read left as they were because a
    // tuning file could not be read.
    bool readFailed(const STDataViewerBase& viewer) const override;
    std::set<int> failedPages() const override { return m_failedPages; }

    // One constant's values from the loaded files into the model.
    void readSymbol(const Symbol& symbol);
    // The file key of a constant; empty when it has none.
    wxString getKey(const wxString& name) const;
    // The key of an array cell: key[0,i] for a curve, key[row,column] for
    // a table, in upper-case hexadecimal.
    static wxString cellKey(const wxString& key, const Symbol& symbol, size_t index);

private:
    // The byte the loaded files hold under a key, read as the symbol's
    // order says (a scalar's value, a curve cell's low 8 bits, a table
    // cell's first two digits); -1 when they lack it.
    int fileByte(const wxString& key, int order) const;

    MTConfigData* m_config;
    std::unique_ptr<FirmwareConfig> m_files;
    wxArrayString m_fileNames;
    // Constant name -> file key, made by setMap.
    std::unordered_map<wxString, wxString> m_keys;
    bool m_needsParse = false;
    // Why each tuning file the last parse could not read was not read.
    wxArrayString m_unreadFiles;
    std::set<int> m_failedPages;
};
