/*
 * Stores flag states and the maps that refer to them; a state is adopted first, and the returned
 * pointer then goes into a flag's map.
 */
#include "description/QuorFlagDescData.h"

QuorFlagDescData::QuorFlagDescData() = default;

QuorFlagDescData::~QuorFlagDescData() = default;

QuorFlagStateDesc* QuorFlagDescData::adoptState(std::unique_ptr<QuorFlagStateDesc> state)
{
    // Growing the vector moves only the unique_ptrs, so pointers handed out earlier stay valid.
    m_states.push_back(std::move(state));
    return m_states.back().get();
}

void QuorFlagDescData::setFlagStates(const wxString& name, const StateMap& states)
{
    m_flags[name] = states;
}

QuorFlagDescData::StateMap QuorFlagDescData::getFlagStates(const wxString& name) const
{
    const auto it = m_flags.find(name);
    return it == m_flags.end() ? StateMap() : it->second;
}
