#pragma once

#include "expr/ExpressionBase.h"

#include <memory>

class VariableData;

// Turns one token text into one token; made for one tokenization. The
// variable tokens it makes read through the parser's source member.
class ExpressionFactory
{
public:
    explicit ExpressionFactory(VariableData* const* source) : m_source(source) {}
    virtual ~ExpressionFactory() = default;

    // Null when the text selects no token (such as "=" or "1.2.3").
    std::unique_ptr<ExpressionBase> createToken(const wxString& text) const;

private:
    VariableData* const* m_source;
};
