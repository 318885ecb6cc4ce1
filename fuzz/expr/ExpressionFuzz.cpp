// Expression texts: conversion, cached and uncached evaluation and the
// variable scan must neither crash nor hang on any text.
#include "FuzzSetup.h"

#include "expr/RPNParser.h"
#include "expr/VariableDataDH.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    static VariableValueMap values = [] {
        VariableValueMap m;
        m["x"] = 3;
        m["rpm"] = 4500;
        m["a"] = -1;
        m["n"] = 0.0 / 0.0;
        m["big"] = 1e300;
        return m;
    }();
    static VariableDataDH source(&values);
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    RPNParser parser;
    parser.setVariableData(&source);
    parser.calculate(text);
    parser.calculate(text); // from the cache
    parser.calculateNoCache(text);
    parser.getVariables(text);
    return 0;
}
