#pragma once

#include "core/STDataModelBase.h"

#include <array>
#include <map>
#include <vector>

class MTConfigData;
class Symbol;

// The page model: pages 0 to 7, 512 bytes each, cleared at construction.
// Names resolve through the description; only its constants have stored
// bytes (an output channel's page and offset belong to the runtime frame).
// Each cell is one unsigned byte, converted with the value rules of the
// description; nothing is read or written outside a symbol's extent or its
// page.
class STDataModelSerial : public STDataModelBase
{
public:
    static constexpr unsigned PAGE_COUNT = 8;

    // The description is not owned and outlives the model.
    explicit STDataModelSerial(MTConfigData* config);

    bool getValue(const wxString& name, double* value) override;
    void getArray(const wxString& name, STDataCellMap& cells) override;
    // A scalar or bit field stores cell 0 and is left alone without one;
    // an array stores every cell present that lies inside it.
    void setArray(const wxString& name, const STDataCellMap& cells) override;
    void setRaw(const wxString& name, int value) override;
    int getRaw(const wxString& name) override;
    unsigned char* getPage(unsigned pageNo) override;
    bool setRawCell(const wxString& name, size_t index, int value) override;
    int getRawCell(const wxString& name, size_t index) override;
    bool setRawCells(const wxString& name, const std::vector<int>& values) override;

    MTConfigData* getConfig() const { return m_config; }

private:
    // The constant of that name and its page image; false for a name
    // without stored bytes. Callers hold m_mutex.
    bool resolve(const wxString& name, const Symbol** symbol, unsigned char** page);
    // The page position of an array's cell; false outside the array or page.
    static bool cellPosition(const Symbol& s, size_t index, size_t* position);

    MTConfigData* m_config;
    // Held in place: a model is made for every read of the tuning files.
    std::array<std::array<unsigned char, PAGE_LENGTH>, PAGE_COUNT> m_pages{};
};
