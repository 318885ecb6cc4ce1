#pragma once

#include "description/QuorFlagStateDesc.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

// Every flag of the flag file: flag name -> (value -> state). The data owns
// the states; the maps it hands out are copies that point to the same
// states, which live as long as the data.
class QuorFlagDescData
{
public:
    using StateMap = std::map<int, QuorFlagStateDesc*>;
    // Sorted by name, so menus of flag names have a stable order.
    using FlagMap = std::map<wxString, StateMap>;

    QuorFlagDescData();
    virtual ~QuorFlagDescData();
    QuorFlagDescData(const QuorFlagDescData&) = delete;
    QuorFlagDescData& operator=(const QuorFlagDescData&) = delete;

    // Takes ownership; returns the state for use in a StateMap.
    QuorFlagStateDesc* adoptState(std::unique_ptr<QuorFlagStateDesc> state);
    // The flag's entry (created when absent) then holds a copy of states.
    void setFlagStates(const wxString& name, const StateMap& states);
    // Empty for an unknown name, which is not entered.
    StateMap getFlagStates(const wxString& name) const;
    FlagMap getFlags() const { return m_flags; }

private:
    FlagMap m_flags;
    std::vector<std::unique_ptr<QuorFlagStateDesc>> m_states;
};
