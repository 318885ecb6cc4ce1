#include "expr/ExpressionFactory.h"

#include "expr/CNumber.h"
#include "expr/ExpressionFunctions.h"
#include "expr/ExpressionFvTable.h"
#include "expr/ExpressionOperands.h"
#include "expr/ExpressionOperators.h"
#include "expr/ExpressionPunctuation.h"
#include "expr/StringUtil.h"

std::unique_ptr<ExpressionBase> ExpressionFactory::createToken(const wxString& text) const
{
    if (text.empty()) {
        return nullptr;
    }
    if (text.length() <= 2) {
        const wxChar c = text[0];
        const wxChar d = text.length() == 2 ? static_cast<wxChar>(text[1]) : 0;
        if (d == 0) {
            switch (c) {
            case '+': return std::make_unique<ExpressionFvPlus>();
            case '-': return std::make_unique<ExpressionFvMinus>();
            case '*': return std::make_unique<ExpressionFvMul>();
            case '/': return std::make_unique<ExpressionFvDiv>();
            case '!': return std::make_unique<ExpressionFvNot>();
            case '~': return std::make_unique<ExpressionFvNegate>();
            case '&': return std::make_unique<ExpressionFvAnd>();
            case '|': return std::make_unique<ExpressionFvOr>();
            case '^': return std::make_unique<ExpressionFvXor>();
            case '?': return std::make_unique<ExpressionFvConditional>();
            case '>': return std::make_unique<ExpressionFvLT>();
            case '<': return std::make_unique<ExpressionFvST>();
            case '(': return std::make_unique<ExpressionLP>();
            case ')': return std::make_unique<ExpressionRP>();
            case ',': return std::make_unique<ExpressionComma>();
            case ':': return std::make_unique<ExpressionColon>();
            default: break;
            }
        } else if (c == '>' && d == '>') {
            return std::make_unique<ExpressionFvShiftR>();
        } else if (c == '<' && d == '<') {
            return std::make_unique<ExpressionFvShiftL>();
        }
    }
    if (text == "table") {
        return std::make_unique<ExpressionFvTable>();
    }
    if (text == "floor") {
        return std::make_unique<ExpressionFvFloor>();
    }
    if (text == "sum") {
        return std::make_unique<ExpressionFvSum>();
    }
    if (text == "getGpsDistance") {
        return std::make_unique<ExpressionFvGetGPSDistance>();
    }
    if (text == "getGpsCourse") {
        return std::make_unique<ExpressionFvGetGPSCourse>();
    }
    if (StringUtil::isAlpha(static_cast<unsigned int>(text[0].GetValue()))) {
        return std::make_unique<ExpressionVariable>(m_source, text);
    }
    double value = 0.0;
    if (CNumber::parseWhole(text, &value)) {
        return std::make_unique<ExpressionNumber>(value);
    }
    if (text.length() >= 2 && text[0] == '"' && text.Last() == '"') {
        return std::make_unique<ExpressionString>(text.Mid(1, text.length() - 2));
    }
    return nullptr;
}
