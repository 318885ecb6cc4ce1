#pragma once

#include "expr/ExpressionBase.h"
#include "expr/RPNStack.h"
#include "expr/TextHash.h"

#include <wx/string.h>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class VariableData;

// Evaluates expression texts. Each distinct text is converted to RPN once
// and kept in a per-parser cache; later evaluations walk the cached list.
// Errors never leave calculate: they become one warning line and 0.
// A parser is used by one thread at a time.
class RPNParser
{
public:
    using TokenList = std::vector<std::unique_ptr<ExpressionBase>>;

    RPNParser();
    virtual ~RPNParser();
    RPNParser(const RPNParser&) = delete;
    RPNParser& operator=(const RPNParser&) = delete;

    // Not owned; takes effect at the next evaluation, of cached texts too.
    void setVariableData(VariableData* source) { m_variableData = source; }
    VariableData* getVariableData() const { return m_variableData; }

    double calculate(const wxString& text);
    // Tokenizes, converts and evaluates afresh, leaving the cache alone;
    // every error gives 0 without a log line.
    double calculateNoCache(const wxString& text);
    // The distinct names of the variables the text refers to.
    std::set<wxString> getVariables(const wxString& text);
    void clearCache();

private:
    void tokenize(const wxString& text);
    // Converts m_infixList into the list m_rpnList points to.
    void infixToRPN();
    double evaluateRPN();

    TokenList* m_rpnList = nullptr;
    TokenList m_infixList;
    RPNStack m_stack;
    VariableData* m_variableData = nullptr;
    std::unordered_map<wxString, std::unique_ptr<TokenList>, TextHash> m_cache;
};
