#pragma once

#include <set>

// A node of the dependency graph of computed channels: its evaluation
// level and the nodes it needs first. The dependencies are not owned.
class GraphNode
{
public:
    using NodeSet = std::set<GraphNode*>;

    GraphNode() = default;
    GraphNode(const GraphNode&) = default;
    GraphNode& operator=(const GraphNode&) = default;
    virtual ~GraphNode() = default;

    void setLevel(int level) { m_level = level; }
    int getLevel() const { return m_level; }

    // A node already held is not added twice.
    void addDependency(GraphNode* node);
    bool hasNoDependencies() const { return m_dependencies.empty(); }
    // True when every dependency has a level other than -1 and other than
    // level (so one assigned in the same pass still blocks).
    bool isReady(int level) const;
    NodeSet getDependencies() const { return m_dependencies; }
    const NodeSet& dependencies() const { return m_dependencies; }

private:
    int m_level = -1;
    NodeSet m_dependencies;
};
