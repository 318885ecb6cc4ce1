/*
 * Finds the path with the fewest transitions between two states by a breadth-first search. The
 * search marks are the parent codes inside the states themselves, and the result lies in m_path,
 * so the next findPath overwrites both.
 */
#include "link/EcuStateGraph.h"

#include "link/ECUStateBase.h"

#include <deque>

void EcuStateGraph::addState(ECUStateBase* state)
{
    m_states[state->getId()] = state;
}

ECUStateBase* EcuStateGraph::getState(int id) const
{
    const auto it = m_states.find(id);
    return it == m_states.end() ? nullptr : it->second;
}

const std::vector<ECUStateBase*>& EcuStateGraph::findPath(int from, int to)
{
    m_path.clear();
    ECUStateBase* start = getState(from);
    ECUStateBase* destination = getState(to);
    if (!start || !destination) {
        return m_path;
    }
    // State codes are never 0: a mark of 0 means "not reached yet".
    for (auto& entry : m_states) {
        entry.second->setParent(0);
    }
    // No state has the code -1, so the start counts as reached and has no parent to follow.
    start->setParent(-1);
    std::deque<ECUStateBase*> queue{start};
    while (!queue.empty()) {
        ECUStateBase* s = queue.front();
        queue.pop_front();
        for (int t : s->getTargets()) {
            ECUStateBase* target = getState(t);
            if (!target) {
                continue;
            }
            if (t == to) {
                target->setParent(s->getId());
                // Emptying the queue ends the outer loop, the break the inner one.
                queue.clear();
                break;
            }
            if (target->getParent() == 0) {
                target->setParent(s->getId());
                queue.push_back(target);
            }
        }
    }
    if (destination->getParent() == 0) {
        return m_path;
    }
    std::deque<ECUStateBase*> path;
    ECUStateBase* current = destination;
    // Walks back by parent: for the N3's runtime to AIM, 15, 13, then the start 12. The counter
    // ends the walk should the parents form a loop.
    for (size_t guard = 0; current && current != start && guard <= m_states.size(); ++guard) {
        path.push_front(current);
        current = getState(current->getParent());
    }
    if (current != start) {
        return m_path;
    }
    path.push_front(start);
    m_path.assign(path.begin(), path.end());
    return m_path;
}
