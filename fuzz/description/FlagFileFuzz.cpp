// Flag description files: reading never crashes or hangs, a file that is
// refused adds nothing, and every state is filed under its own value.
#include "support/FuzzCheck.h"

#include "description/QuorFlagDescData.h"
#include "description/QuorFlagDescParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzQuietStart();

    QuorFlagDescData flags;
    QuorFlagDescParser parser;
    parser.setFlagDescData(&flags);
    const bool ok = parser.parseBytes(reinterpret_cast<const char*>(data), size);
    const QuorFlagDescData::FlagMap all = flags.getFlags();
    check(ok || all.empty(), "a refused file adds no flag");
    for (const auto& flag : all) {
        for (const auto& state : flags.getFlagStates(flag.first)) {
            check(state.second != nullptr, "a state behind every value");
            check(state.second->getValue() == state.first, "a state under its own value");
            check(state.second->getFgColor().IsOk() && state.second->getBgColor().IsOk(),
                  "colours always set");
            (void)state.second->getText().length();
        }
    }
    return 0;
}
