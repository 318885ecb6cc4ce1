#include "description/Graph.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

void Graph::removeNode(GraphNode* node)
{
    const auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it != m_nodes.end()) {
        m_nodes.erase(it);
    }
}

void Graph::resetLevels()
{
    for (GraphNode* n : m_nodes) {
        n->setLevel(n->hasNoDependencies() ? 0 : -1);
    }
}

std::vector<GraphNode*> Graph::assignLevels()
{
    // Depth-first over the dependencies, without recursion, so that a long
    // chain cannot exhaust the stack. The result equals the pass-by-pass
    // rule (level = 1 + highest dependency level) and also ends on cycles.
    resetLevels();
    enum State { UNSEEN, OPEN, DONE };
    std::unordered_map<GraphNode*, State> state;
    state.reserve(m_nodes.size() * 2);
    for (GraphNode* n : m_nodes) {
        state.emplace(n, UNSEEN);
    }

    std::vector<std::pair<GraphNode*, GraphNode::NodeSet::const_iterator>> stack;
    for (GraphNode* root : m_nodes) {
        if (state[root] != UNSEEN) {
            continue;
        }
        state[root] = OPEN;
        stack.emplace_back(root, root->dependencies().begin());
        while (!stack.empty()) {
            GraphNode* node = stack.back().first;
            auto& it = stack.back().second;
            if (it != node->dependencies().end()) {
                GraphNode* dep = *it;
                ++it;
                const auto found = state.find(dep);
                if (found != state.end() && found->second == UNSEEN) {
                    found->second = OPEN;
                    stack.emplace_back(dep, dep->dependencies().begin());
                }
                continue;
            }
            // All dependencies visited: those still open lie on a cycle
            // through this node; a node outside the graph counts with the
            // level it has.
            int level = 0;
            bool blocked = false;
            for (GraphNode* dep : node->dependencies()) {
                const auto found = state.find(dep);
                if ((found != state.end() && found->second == OPEN) || dep->getLevel() < 0) {
                    blocked = true;
                    break;
                }
                level = std::max(level, dep->getLevel() + 1);
            }
            node->setLevel(blocked ? -1 : level);
            state[node] = DONE;
            stack.pop_back();
        }
    }

    std::vector<GraphNode*> unlevelled;
    for (GraphNode* n : m_nodes) {
        if (n->getLevel() < 0 &&
            std::find(unlevelled.begin(), unlevelled.end(), n) == unlevelled.end()) {
            unlevelled.push_back(n);
        }
    }
    return unlevelled;
}

std::vector<Graph::NodeSet> Graph::groupByLevel(const NodeSet& nodes) const
{
    int max = 0;
    for (const GraphNode* n : nodes) {
        max = std::max(max, n->getLevel());
    }
    std::vector<NodeSet> levels(static_cast<size_t>(max) + 1);
    for (GraphNode* n : nodes) {
        if (n->getLevel() >= 0) {
            levels[static_cast<size_t>(n->getLevel())].insert(n);
        }
    }
    for (int l = max; l >= 1; --l) {
        for (GraphNode* n : levels[static_cast<size_t>(l)]) {
            for (GraphNode* dep : n->dependencies()) {
                const int dl = dep->getLevel();
                // Dependencies always sit lower; anything else is skipped
                // rather than trusted.
                if (dl >= 0 && dl < l) {
                    levels[static_cast<size_t>(dl)].insert(dep);
                }
            }
        }
    }
    return levels;
}
