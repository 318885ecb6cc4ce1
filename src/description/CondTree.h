#pragma once

// One open #if level of the ini reader.
class CondTree
{
public:
    CondTree() = default;
    virtual ~CondTree() = default;

    void setValue(bool value) { m_value = value; }
    bool getValue() const { return m_value; }
    void setParent(CondTree* parent) { m_parent = parent; }
    CondTree* getParent() const { return m_parent; }
    void setElse(bool inElse) { m_inElse = inElse; }
    bool isElse() const { return m_inElse; }

    // This level alone: the value, negated once #else has been read.
    bool isActive() const { return m_inElse ? !m_value : m_value; }
    // The level and all that enclose it; true for no level at all.
    static bool isAllActive(const CondTree* level);

private:
    CondTree* m_parent = nullptr;
    bool m_inElse = false;
    bool m_value = false;
};
