#pragma once

#include "description/GraphNode.h"

#include <vector>

// The evaluation order of computed channels. A node without dependencies
// has level 0, any other node one more than the highest level among its
// dependencies, so evaluating level by level always finds the inputs of a
// node computed. Nodes are not owned.
class Graph
{
public:
    using NodeSet = GraphNode::NodeSet;

    Graph() = default;
    virtual ~Graph() = default;

    void addNode(GraphNode* node) { m_nodes.push_back(node); }
    // Removes the first occurrence.
    void removeNode(GraphNode* node);
    const std::vector<GraphNode*>& getNodes() const { return m_nodes; }

    // Level 0 for nodes without dependencies, -1 for all others.
    void resetLevels();
    // Levels every node. Nodes on a dependency cycle, and nodes that need
    // one, stay at -1; they are returned so that the caller can name them.
    std::vector<GraphNode*> assignLevels();

    // The given nodes and everything they need, directly or through other
    // nodes, each in the set of its level (index = level). Nodes without a
    // level are left out. An empty input gives one empty set.
    std::vector<NodeSet> groupByLevel(const NodeSet& nodes) const;

private:
    std::vector<GraphNode*> m_nodes;
};
