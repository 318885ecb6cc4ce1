/*
 * Climbs the parent chain; one inactive level switches off all inside it.
 */
#include "description/CondTree.h"

bool CondTree::isAllActive(const CondTree* level)
{
    for (const CondTree* l = level; l != nullptr; l = l->getParent()) {
        if (!l->isActive()) {
            return false;
        }
    }
    return true;
}
