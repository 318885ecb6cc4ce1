#pragma once

#include <map>
#include <vector>

class ECUStateBase;

// The states of one device and the shortest chains of transitions between
// them. The states belong to the state manager.
class EcuStateGraph
{
public:
    virtual ~EcuStateGraph() = default;

    void addState(ECUStateBase* state);
    bool hasState(int id) const { return m_states.count(id) > 0; }
    ECUStateBase* getState(int id) const;

    // [from, ..., to] with the fewest transitions, neighbours tried in the
    // order their transitions were added; empty when to cannot be reached.
    // Valid until the next search.
    const std::vector<ECUStateBase*>& findPath(int from, int to);

private:
    std::map<int, ECUStateBase*> m_states;
    std::vector<ECUStateBase*> m_path;
};
