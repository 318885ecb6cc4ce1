#pragma once

class QuorToolBarToolBase;

// One subscription of the layout handler's switchboard: the tool wants the
// objects sent with this type code.
class QtbtNeedObj
{
public:
    QtbtNeedObj(QuorToolBarToolBase* tool, int type) : m_tool(tool), m_type(type) {}
    virtual ~QtbtNeedObj() = default;

    QuorToolBarToolBase* m_tool;
    int m_type;
};
