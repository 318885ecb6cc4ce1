/*
 * Turns an infix expression into a number in three stages: the text is cut into typed tokens,
 * these are reordered into RPN with an operator stack, and the RPN tokens then evaluate themselves
 * in turn on an operand stack. The stages share member state: tokenize fills m_infixList,
 * infixToRPN empties it into the list m_rpnList points to, and evaluateRPN walks that list, so
 * m_rpnList must be set before the last two run. calculate points it at a cached list,
 * calculateNoCache at a local one for the length of the call.
 */
#include "expr/RPNParser.h"

#include "base/Logger.h"
#include "expr/ExpError.h"
#include "expr/ExpressionFactory.h"
#include "expr/StringUtil.h"

RPNParser::RPNParser() = default;

RPNParser::~RPNParser()
{
    clearCache();
}

void RPNParser::clearCache()
{
    // Points into a list that m_cache owns, so it is reset before the lists are freed.
    m_rpnList = nullptr;
    m_stack.clear(); // string operands refer to cached tokens
    m_cache.clear();
}

void RPNParser::tokenize(const wxString& text)
{
    // Drops tokens left by an earlier call; on a throw below, the tokens made so far stay in the
    // list, and the callers deal with them.
    m_infixList.clear();
    const ExpressionFactory factory(&m_variableData);
    const wxChar* s = text.wx_str();
    const size_t n = text.length();
    long parens = 0;
    bool first = true;
    int previousType = ExpressionBase::NOT_SET;
    size_t i = 0;
    size_t len = 0;
    // Extends the token at i over the characters that belong to its run.
    auto extendWhile = [&](bool (*inRun)(unsigned int)) {
        while (i + len < n && inRun(static_cast<unsigned int>(s[i + len]))) {
            ++len;
        }
    };
    auto numberChar = [](unsigned int c) { return StringUtil::isDigit(c) || c == '.'; };
    auto nameChar = [](unsigned int c) { return StringUtil::isAlnum(c) || c == '_'; };
    while (i < n) {
        const unsigned int c = static_cast<unsigned int>(s[i]);
        len = 0;
        switch (c) {
        case '!': case '&': case '*': case '+': case ',': case '/':
        case ':': case '=': case '?': case '|': case '~':
            len = 1;
            break;
        case '(':
            ++parens;
            len = 1;
            break;
        case ')':
            --parens;
            len = 1;
            break;
        case '"': {
            size_t j = i + 1;
            while (j < n && s[j] != '"') {
                ++j;
            }
            if (j == n) {
                throw ExpError::SyntaxError("Parsing error : missing \"");
            }
            // The token keeps both quotes: "ab" with its quotes at i = 0 ends at j = 3 and has
            // length 4. There is no escape character, so the next quote closes the string.
            len = j - i + 1;
            break;
        }
        case '-': {
            // A minus where an operand must come starts a number.
            len = 1;
            // In 3*-2 the minus follows an operator and is read together with its digits as "-2";
            // in 3-2 it follows a number and stays a token of its own. With no digit or dot after
            // it, the token is the bare "-" in either case.
            if (first || previousType == ExpressionBase::OPERATOR ||
                previousType == ExpressionBase::LEFT_PAREN || previousType == ExpressionBase::COMMA ||
                previousType == ExpressionBase::COLON) {
                extendWhile(numberChar);
            }
            break;
        }
        case '<':
        case '>':
            // Only a doubled sign forms a two-character token; "<=" comes out as "<" and then "=".
            len = (i + 1 < n && static_cast<unsigned int>(s[i + 1]) == c) ? 2 : 1;
            break;
        default:
            if (StringUtil::isDigit(c)) {
                extendWhile(numberChar);
            } else if (StringUtil::isAlpha(c)) {
                extendWhile(nameChar);
            }
            break;
        }
        if (len == 0) {
            ++i; // blanks and characters outside the language
            continue;
        }
        std::unique_ptr<ExpressionBase> token = factory.createToken(wxString(s + i, len));
        i += len;
        // A text that yields no token is dropped without touching previousType, so a following
        // minus is judged by the last token kept.
        if (token) {
            first = false;
            previousType = token->m_type;
            m_infixList.push_back(std::move(token));
        }
    }
    // Compares counts only: ")(" passes here and is rejected in infixToRPN, where the ")" finds no
    // "(" waiting.
    if (parens != 0) {
        throw ExpError::SyntaxError("Parsing error : parentheses mismatch");
    }
}

void RPNParser::infixToRPN()
{
    // Shunting-yard conversion: operands go straight to out, while operators, functions and "("
    // wait in ops until a later token or the end releases them.
    TokenList& out = *m_rpnList;
    out.clear();
    TokenList ops;
    auto moveTop = [&]() {
        out.push_back(std::move(ops.back()));
        ops.pop_back();
    };
    for (auto& token : m_infixList) {
        switch (token->m_type) {
        case ExpressionBase::NUMBER:
        case ExpressionBase::STRING:
        case ExpressionBase::VARIABLE:
            // The moves leave null pointers in m_infixList, so nothing may read its tokens after
            // this loop.
            out.push_back(std::move(token));
            break;
        // Moving out equal precedence as well is what groups to the left: 8-3-2 becomes 8 3 - 2 -,
        // which is 3 and not 7. The test looks at precedence alone, so a waiting "(" stays put
        // only while its precedence is below the operator's.
        case ExpressionBase::OPERATOR:
            // Every operator associates to the left, "?" included.
            while (!ops.empty() && ops.back()->m_precedence >= token->m_precedence) {
                moveTop();
            }
            ops.push_back(std::move(token));
            break;
        case ExpressionBase::FUNCTION:
        case ExpressionBase::LEFT_PAREN:
            ops.push_back(std::move(token));
            break;
        case ExpressionBase::RIGHT_PAREN: {
            bool found = false;
            while (!ops.empty()) {
                const int top = ops.back()->m_type;
                if (top == ExpressionBase::OPERATOR) {
                    moveTop();
                } else if (top == ExpressionBase::LEFT_PAREN) {
                    ops.pop_back();
                    found = true;
                    break;
                } else {
                    // A function met before the "(" was written without its own parentheses inside
                    // a group, which is refused here.
                    throw ExpError::SyntaxError("InfixToRPN error : bad token");
                }
            }
            // With its "(" gone, a function on top has all its arguments in out and follows them:
            // for a function f, f(1,2) becomes 1 2 f.
            if (!ops.empty() && ops.back()->m_type == ExpressionBase::FUNCTION) {
                moveTop();
            }
            if (!found) {
                throw ExpError::SyntaxError("InfixToRPN error :Missing (");
            }
            break;
        }
        case ExpressionBase::COMMA:
            // Finishes the argument before the comma. The "(" stays for the later arguments and
            // the closing parenthesis; the comma itself is not output.
            for (;;) {
                if (ops.empty()) {
                    throw ExpError::SyntaxError("InfixToRPN error :Missing ( or , misplaced");
                }
                if (ops.back()->m_type == ExpressionBase::LEFT_PAREN) {
                    break;
                }
                moveTop();
            }
            break;
        case ExpressionBase::COLON:
            // Finishes the branch between "?" and ":" but leaves the "?" waiting, so that it
            // follows all three operands: 1?2:3 becomes 1 2 3 ?.
            for (;;) {
                if (ops.empty()) {
                    throw ExpError::SyntaxError("InfixToRPN error :Missing ( or , misplaced");
                }
                if (ops.back()->m_text == "?") {
                    break;
                }
                moveTop();
            }
            break;
        default:
            throw ExpError::SyntaxError("InfixToRPN error : bad token");
        }
    }
    // A function written last without parentheses still takes its operand.
    while (!ops.empty()) {
        moveTop();
    }
    m_infixList.clear();
}

double RPNParser::evaluateRPN()
{
    // Operands left by an earlier evaluation would otherwise lie under this one's and hide a
    // missing operand.
    m_stack.clear();
    for (const auto& token : *m_rpnList) {
        token->evaluate(m_stack);
    }
    // Operands below the top stay until the next evaluation clears them.
    return m_stack.pop().m_number;
}

// A text enters the cache only once it has been converted, so one with a syntax error is parsed
// and logged again on each call. An evaluation error leaves the list cached, and a later call can
// succeed with it when the variables have changed. An empty text converts to an empty list, whose
// evaluation underflows the stack and gives 0 with a warning.
double RPNParser::calculate(const wxString& text)
{
    double result = 0.0;
    try {
        const auto it = m_cache.find(text);
        if (it != m_cache.end()) {
            m_rpnList = it->second.get();
        } else {
            auto list = std::make_unique<TokenList>();
            m_rpnList = list.get();
            try {
                tokenize(text);
                infixToRPN();
            } catch (...) {
                // The list is freed as the exception leaves this block, so the member must not
                // keep pointing to it.
                m_rpnList = nullptr;
                m_infixList.clear();
                throw;
            }
            m_cache.emplace(text, std::move(list));
        }
        result = evaluateRPN();
    } catch (const ExpError::SyntaxError& e) {
        Logger::log(Logger::WARNING, "RPNParser::calculate() throw SyntaxError: %s", e.m_message);
        result = 0.0;
    } catch (const ExpError::VariableException& e) {
        Logger::log(Logger::WARNING, "RPNParser::calculate() throw VariableException: %s",
                    e.m_message);
        result = 0.0;
    } catch (const ExpError::ExpError& e) {
        Logger::log(Logger::WARNING, "RPNParser::calculate() throw Exception: %s", e.m_message);
        result = 0.0;
    }
    return result;
}

double RPNParser::calculateNoCache(const wxString& text)
{
    TokenList list;
    TokenList* saved = m_rpnList;
    // infixToRPN and evaluateRPN work on whatever list this points to; the local one keeps the
    // cache out of it.
    m_rpnList = &list;
    double result = 0.0;
    try {
        tokenize(text);
        infixToRPN();
        result = evaluateRPN();
    } catch (const ExpError::ExpError&) {
        m_infixList.clear();
        result = 0.0;
    }
    // The stack may hold strings of the tokens about to go.
    m_stack.clear();
    m_rpnList = saved;
    return result;
}

std::set<wxString> RPNParser::getVariables(const wxString& text)
{
    try {
        // Nothing is converted or evaluated, so no variable source is needed and errors of token
        // order go unnoticed.
        tokenize(text);
    } catch (const ExpError::SyntaxError& e) {
        // The tokens made before the error are still there.
        Logger::log(Logger::WARNING, "RPNParser::calculate() throw SyntaxError: %s", e.m_message);
    }
    std::set<wxString> names;
    for (const auto& token : m_infixList) {
        if (token->m_type == ExpressionBase::VARIABLE) {
            names.insert(token->toString());
        }
    }
    m_infixList.clear();
    return names;
}
