#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>

// Symbols whose offsets count from a base inside the real-time record
// ("GPSData": the GPS record behind the frame). The inputs move the base
// while the decoders read it, so it is one atomic integer.
class SymbolGroup
{
public:
    explicit SymbolGroup(const wxString& name) : m_name(name) {}

    const wxString& getName() const { return m_name; }
    int32_t getBaseOffset() const { return m_baseOffset.load(std::memory_order_relaxed); }
    void setBaseOffset(int32_t offset) { m_baseOffset.store(offset, std::memory_order_relaxed); }

private:
    wxString m_name;
    std::atomic<int32_t> m_baseOffset{0};
};
