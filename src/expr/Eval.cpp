/*
 * Calculates a formula text by recursive descent, working out values while it reads, with no tree
 * in between. evaluate() runs the statements; expression() handles + and -, term() handles * and
 * /, and primary() handles numbers, names, unary minus and parentheses, calling back up for nested
 * parts. They share one token of lookahead in m_currentToken: with get true a method first reads a
 * new token, with false it starts from the current one, and it returns with the token after its
 * part current. In "2+3*4", expression() holds 2, term() returns 12, and the result is 14.
 */
#include "expr/Eval.h"

#include "expr/CNumber.h"
#include "expr/StringUtil.h"

namespace {

struct DepthGuard
{
    int& depth;
    explicit DepthGuard(int& d) : depth(d)
    {
        if (++depth > Eval::maxDepth) {
            // The destructor does not run when the constructor throws, so the count is taken back
            // here.
            --depth;
            throw SyntaxError("Expression nested too deeply!\n");
        }
    }
    ~DepthGuard() { --depth; }
};

} // namespace

void Eval::getToken()
{
    const size_t n = m_input.size();
    // A line feed ends a statement; other white space is skipped.
    while (m_inputPosition < n) {
        const char c = m_input[m_inputPosition];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
            break;
        }
        ++m_inputPosition;
    }
    if (m_inputPosition >= n) {
        m_currentToken = END;
        return;
    }
    const unsigned char c = static_cast<unsigned char>(m_input[m_inputPosition]);
    switch (c) {
    // A line feed becomes the same token as ';', so the parser knows just one separator.
    case '\n':
    case ';':
        ++m_inputPosition;
        m_currentToken = ';';
        return;
    case '(': case ')': case '*': case '+': case '-': case '/': case '=':
        ++m_inputPosition;
        m_currentToken = c;
        return;
    default:
        break;
    }
    const size_t start = m_inputPosition;
    if (StringUtil::isDigit(c) || c == '.') {
        while (m_inputPosition < n && (StringUtil::isDigit(static_cast<unsigned char>(m_input[m_inputPosition])) ||
                                       m_input[m_inputPosition] == '.')) {
            ++m_inputPosition;
        }
        m_numberValue = CNumber::parsePrefix(m_input.data() + start, m_input.data() + m_inputPosition);
        m_currentToken = NUMBER;
        return;
    }
    if (StringUtil::isAlpha(c)) {
        while (m_inputPosition < n && StringUtil::isAlnum(static_cast<unsigned char>(m_input[m_inputPosition]))) {
            ++m_inputPosition;
        }
        m_nameValue = wxString::FromAscii(m_input.data() + start, m_inputPosition - start);
        m_currentToken = NAME;
        return;
    }
    throw SyntaxError("Bad token!");
}

double Eval::expression(bool get)
{
    double left = term(get);
    for (;;) {
        if (m_currentToken == '+') {
            left += term(true);
        } else if (m_currentToken == '-') {
            left -= term(true);
        } else {
            return left;
        }
    }
}

double Eval::term(bool get)
{
    double left = primary(get);
    for (;;) {
        if (m_currentToken == '*') {
            left *= primary(true);
        } else if (m_currentToken == '/') {
            const double divisor = primary(true);
            if (divisor == 0.0) {
                throw ZeroDivideException();
            }
            left /= divisor;
        } else {
            return left;
        }
    }
}

double Eval::primary(bool get)
{
    // Each "(" and each unary minus adds one active primary(), so "-(1)" reaches depth 3.
    const DepthGuard guard(m_depth);
    if (get) {
        getToken();
    }
    switch (m_currentToken) {
    case NUMBER: {
        const double value = m_numberValue;
        getToken();
        return value;
    }
    case NAME: {
        const auto it = m_table.find(m_nameValue);
        if (it == m_table.end()) {
            throw SyntaxError("Symbol not found: " + m_nameValue + "\n");
        }
        getToken();
        // An assignment needs a name already in m_table. Its right side is a whole expression, so
        // "a=1+2" stores 3, and "a=b=3" sets b first, then a.
        if (m_currentToken == '=') {
            it->second = expression(true);
        }
        return it->second;
    }
    case '-':
        // The minus binds tighter than * and /: "-2*3" is read as (-2)*3.
        return -primary(true);
    case '(': {
        const double value = expression(true);
        if (m_currentToken != ')') {
            throw SyntaxError("')' expected!\n");
        }
        getToken();
        return value;
    }
    default:
        throw SyntaxError("Primary symbol expected!\n");
    }
}

double Eval::evaluate(const wxString& text)
{
    m_input = text.utf8_string();
    m_inputPosition = 0;
    m_depth = 0;
    for (;;) {
        getToken();
        // A text without statements returns the value kept from before, 0.0 at first.
        if (m_currentToken == END) {
            return m_lastValue;
        }
        if (m_currentToken == ';') {
            continue; // empty statement
        }
        // Passes false because the loop has already read the first token to test for END and ';'.
        m_lastValue = expression(false);
        if (m_currentToken == END) {
            return m_lastValue;
        }
        // Whatever token ended the expression ends the statement too.
    }
}
