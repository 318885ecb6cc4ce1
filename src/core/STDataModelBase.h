#pragma once

#include "core/STDataCellMap.h"
#include "expr/VariableData.h"

#include <wx/string.h>

#include <cstddef>
#include <mutex>
#include <vector>

// The unit's stored tuning data as page images, and the conversions
// between their bytes and the values of the description's constants. Also
// a variable source, so that the enable conditions of the ini's dialogs
// are evaluated over the tuning values.
//
// Every operation holds the model's mutex while it runs. Whoever changes
// or reads a page image it got from getPage holds getMutex() meanwhile,
// and never while it waits for the unit. Lock order: the tuning-data
// manager's lock before this one, never the reverse.
class STDataModelBase : public VariableData
{
public:
    // Bytes of every page image.
    static constexpr size_t PAGE_LENGTH = 512;

    ~STDataModelBase() override = default;

    // A scalar's (byte + translate) x scale, or a bit field's bits; false
    // for any other name.
    bool getValue(const wxString& name, double* value) override = 0;
    // A scalar or bit field into cell 0, an array into all its cells;
    // other cells are left as they are.
    virtual void getArray(const wxString& name, STDataCellMap& cells) = 0;
    // The cells present into the page bytes.
    virtual void setArray(const wxString& name, const STDataCellMap& cells) = 0;
    // The symbol's first byte, raw: the low 8 bits of value.
    virtual void setRaw(const wxString& name, int value) = 0;
    // 0 to 255; 0 for a name without stored bytes.
    virtual int getRaw(const wxString& name) = 0;
    // The image of a page (PAGE_LENGTH bytes), or null for a page number
    // without one.
    virtual unsigned char* getPage(unsigned pageNo) = 0;

    // Byte index of an array (storage order), raw; false (nothing
    // changed) outside the array or its page.
    virtual bool setRawCell(const wxString& name, size_t index, int value) = 0;
    // -1 outside the array or its page.
    virtual int getRawCell(const wxString& name, size_t index) = 0;
    // Cells from index 0 on, raw, as setRawCell sets them one by one; a
    // negative value leaves its cell as it is. False (nothing changed) for
    // a name without stored bytes.
    virtual bool setRawCells(const wxString& name, const std::vector<int>& values) = 0;

    std::mutex& getMutex() { return m_mutex; }

protected:
    std::mutex m_mutex;
};
