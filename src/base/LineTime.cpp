/*
 * Holds one process-wide factor in a relaxed atomic, as no other data is published through it.
 */
#include "base/LineTime.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> g_scale{1};

} // namespace

int LineTime::scale()
{
    return g_scale.load(std::memory_order_relaxed);
}

void LineTime::setScale(int scale)
{
    g_scale.store(scale < 1 ? 1 : scale, std::memory_order_relaxed);
}

void LineTime::setScaleFromEnvironment()
{
    const char* text = std::getenv("ORVEX_LINE_TIME_SCALE");
    if (text != nullptr && *text != '\0') {
        // Text without a leading number gives 0, which setScale raises to 1.
        setScale(std::atoi(text));
    }
}
