// Formula texts for the calculator: every text ends in a value or one of
// its two exceptions, never a crash or a stack overflow.
#include "expr/Eval.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    Eval eval;
    try {
        eval.evaluate(text);
    } catch (const SyntaxError&) {
    } catch (const ZeroDivideException&) {
    }
    return 0;
}
