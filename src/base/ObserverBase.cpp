/*
 * Numbers observers from 1; the atomic counter keeps concurrent constructions distinct.
 */
#include "base/ObserverBase.h"

#include <atomic>

namespace {
std::atomic<int> nextObserverId{1};
}

ObserverBase::ObserverBase() : m_id(nextObserverId++) {}
