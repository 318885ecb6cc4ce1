#pragma once

#include "expr/ExpError.h"
#include "expr/RPNStackItem.h"

#include <vector>

// The operand stack of RPN evaluation, top last. Its storage is kept
// between evaluations, so pushing and popping never allocate once warm.
class RPNStack
{
public:
    RPNStack() { m_items.reserve(32); }
    virtual ~RPNStack() = default;

    void push(const RPNStackItem& item) { m_items.push_back(item); }
    void pushNumber(double number) { m_items.emplace_back(number); }

    // Throws ExpError::SyntaxError on an empty stack.
    RPNStackItem pop()
    {
        if (m_items.empty()) {
            throwUnderflow();
        }
        const RPNStackItem item = m_items.back();
        m_items.pop_back();
        return item;
    }

    void clear() { m_items.clear(); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

private:
    [[noreturn]] static void throwUnderflow();

    std::vector<RPNStackItem> m_items;
};
