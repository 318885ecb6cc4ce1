/*
 * Chooses the token class for one piece of expression text by trying the kinds in a fixed order:
 * operators and punctuation of one or two characters, function names, variables, numbers, then
 * quoted strings. The first match wins and the caller owns the new token; text that matches none
 * gives null. Function names must match whole and in exact case.
 */
#include "expr/ExpressionFactory.h"

#include "expr/CNumber.h"
#include "expr/ExpressionColon.h"
#include "expr/ExpressionComma.h"
#include "expr/ExpressionFvAnd.h"
#include "expr/ExpressionFvConditional.h"
#include "expr/ExpressionFvDiv.h"
#include "expr/ExpressionFvFloor.h"
#include "expr/ExpressionFvGetGPSCourse.h"
#include "expr/ExpressionFvGetGPSDistance.h"
#include "expr/ExpressionFvLT.h"
#include "expr/ExpressionFvMinus.h"
#include "expr/ExpressionFvMul.h"
#include "expr/ExpressionFvNegate.h"
#include "expr/ExpressionFvNot.h"
#include "expr/ExpressionFvOr.h"
#include "expr/ExpressionFvPlus.h"
#include "expr/ExpressionFvST.h"
#include "expr/ExpressionFvShiftL.h"
#include "expr/ExpressionFvShiftR.h"
#include "expr/ExpressionFvSum.h"
#include "expr/ExpressionFvTable.h"
#include "expr/ExpressionFvXor.h"
#include "expr/ExpressionLP.h"
#include "expr/ExpressionNumber.h"
#include "expr/ExpressionRP.h"
#include "expr/ExpressionString.h"
#include "expr/ExpressionVariable.h"
#include "expr/StringUtil.h"

#include <string_view>

namespace {

enum FunctionId { NO_FUNCTION, TABLE, FLOOR, SUM, GPS_DISTANCE, GPS_COURSE };

// Every word of an expression passes here: compare wide views, picked by
// the first letter, instead of converting narrow literals per comparison.
FunctionId functionOf(std::wstring_view t)
{
    // t[0] needs a non-empty view; createToken() returns early for empty text.
    switch (t[0]) {
    case 't': return t == L"table" ? TABLE : NO_FUNCTION;
    case 'f': return t == L"floor" ? FLOOR : NO_FUNCTION;
    case 's': return t == L"sum" ? SUM : NO_FUNCTION;
    case 'g':
        if (t == L"getGpsDistance") {
            return GPS_DISTANCE;
        }
        return t == L"getGpsCourse" ? GPS_COURSE : NO_FUNCTION;
    default: return NO_FUNCTION;
    }
}

} // namespace

std::unique_ptr<ExpressionBase> ExpressionFactory::createToken(const wxString& text) const
{
    if (text.empty()) {
        return nullptr;
    }
    // With two characters only ">>" and "<<" are operators here. Other pairs go on to the later
    // tests, where parseWhole() can read "-5" as the number -5.
    if (text.length() <= 2) {
        const wxChar c = text[0];
        // 0 marks a missing second character and selects the single-character switch.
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
            // Other single characters, such as "x" or "7", go on to the tests below.
            default: break;
            }
        } else if (c == '>' && d == '>') {
            return std::make_unique<ExpressionFvShiftR>();
        } else if (c == '<' && d == '<') {
            return std::make_unique<ExpressionFvShiftL>();
        }
    }
    // Functions must be tested before variables, or a name like "sum" could be taken for a
    // variable. "sums" matches no function and goes on.
    switch (functionOf(std::wstring_view(text.wx_str(), text.length()))) {
    case TABLE: return std::make_unique<ExpressionFvTable>();
    case FLOOR: return std::make_unique<ExpressionFvFloor>();
    case SUM: return std::make_unique<ExpressionFvSum>();
    case GPS_DISTANCE: return std::make_unique<ExpressionFvGetGPSDistance>();
    case GPS_COURSE: return std::make_unique<ExpressionFvGetGPSCourse>();
    case NO_FUNCTION: break;
    }
    // Tested before numbers: a word that strtod would read, such as "inf", becomes a variable if
    // isAlpha() accepts its first character.
    if (StringUtil::isAlpha(static_cast<unsigned int>(text[0].GetValue()))) {
        return std::make_unique<ExpressionVariable>(m_source, text);
    }
    double value = 0.0;
    // The entire text must be used up: in "1.2.3" strtod stops after "1.2", so no number token is
    // made.
    if (CNumber::parseWhole(text, &value)) {
        return std::make_unique<ExpressionNumber>(value);
    }
    // The length test keeps a lone quote from serving as both ends, while two quotes give an empty
    // string token. Quotes further inside stay in the text.
    if (text.length() >= 2 && text[0] == '"' && text.Last() == '"') {
        return std::make_unique<ExpressionString>(text.Mid(1, text.length() - 2));
    }
    return nullptr;
}
