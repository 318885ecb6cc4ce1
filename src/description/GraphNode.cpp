/*
 * Links a node to the nodes it needs and tells whether their levels allow its own.
 */
#include "description/GraphNode.h"

void GraphNode::addDependency(GraphNode* node)
{
    m_dependencies.insert(node);
}

bool GraphNode::isReady(int level) const
{
    for (const GraphNode* d : m_dependencies) {
        const int l = d->getLevel();
        if (l == -1 || l == level) {
            return false;
        }
    }
    return true;
}
