/*
 * Decodes a raw record into m_decoded and copies the requested part of it into the manager's map.
 * The constructor lists the plain channels once, and computeScalars refreshes them all for each
 * record. Expressions are then evaluated from a plan of evaluation steps and copies, which is
 * rebuilt when the request generation or the map changes. The plan holds raw pointers into both
 * maps and into the description, so the description must outlive this object, and the manager's
 * map may be touched only under its lock.
 */
#include "core/RTDataRawInputBase.h"

#include "base/Math.h"
#include "core/RTDataMgrFacade.h"
#include "description/Graph.h"
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "description/ValueRules.h"
#include "link/RuntimeFrame.h"

#include <cstdint>
#include <limits>

const char* const RTDataRawInputBase::GPS_GROUP = "GPSData";

RTDataRawInputBase::RTDataRawInputBase(MTConfigData* description)
    : m_description(description), m_variables(&m_decoded),
      m_gpsOffset(RuntimeFrame::DEFAULT_LENGTH)
{
    // The parser reads its variables from m_decoded, which is why channels must be decoded before
    // expressions are evaluated.
    m_parser.setVariableData(&m_variables);
    if (m_description == nullptr) {
        return;
    }
    // The map never drops an element, so the value slots stay put.
    for (const auto& entry : m_description->getSymbols()) {
        const Symbol& s = *entry.second;
        if (!ValueRules::isPlainChannel(s)) {
            continue;
        }
        const SymbolGroup* g = s.getGroup();
        // A GPS channel keeps its offset within the GPS record, and channelOffset adds the
        // record's start at each decode, so setGpsOffset may change it later.
        const bool gps = g != nullptr && g->getName() == GPS_GROUP;
        m_channels.push_back({&m_decoded[s.getName()], gps ? s.getOwnOffset() : s.getOffset(),
                              s.getSize(), s.isSigned(), gps, s.getScale(), s.getTranslate()});
    }
}

RTDataRawInputBase::~RTDataRawInputBase() = default;

unsigned int RTDataRawInputBase::rawValue(unsigned size, int offset) const
{
    // The sum is taken in 64 bits so that a huge offset cannot overflow. With 256-byte records, 4
    // bytes at offset 252 are accepted and at 253 give 0.
    if (m_rawData == nullptr || size < 1 || size > 4 || offset < 0 ||
        static_cast<int64_t>(offset) + size > RECORD_SIZE) {
        return 0;
    }
    return Math::getBigEndian(m_rawData + offset, static_cast<int>(size));
}

double RTDataRawInputBase::scaledValue(int size, int offset, double scale, double translate,
                                       bool isSigned) const
{
    const int32_t raw = m_rawData == nullptr
                            ? 0
                            : ValueRules::channelRaw(m_rawData, RECORD_SIZE, offset, size, isSigned);
    // Translation comes before scaling: raw 100 with translate -40 and scale 0.5 gives 30.
    return (raw + translate) * scale;
}

int RTDataRawInputBase::channelOffset(const Channel& c) const
{
    if (!c.inGpsRecord) {
        return c.offset;
    }
    // With the GPS record at 100, own offset 4 is read at 104. A sum too large for int is capped
    // at its maximum instead of wrapping round to a negative offset.
    const int64_t sum = static_cast<int64_t>(m_gpsOffset) + c.offset;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(sum);
}

void RTDataRawInputBase::computeScalars()
{
    if (m_rawData == nullptr) {
        return;
    }
    for (const Channel& c : m_channels) {
        const int32_t raw =
            ValueRules::channelRaw(m_rawData, RECORD_SIZE, channelOffset(c), c.size, c.isSigned);
        *c.value = (raw + c.translate) * c.scale;
    }
}

void RTDataRawInputBase::buildPlan()
{
    m_expressions.clear();
    m_copies.clear();
    m_fixed.clear();
    m_planValues = m_values;
    // Set even when the plan stays empty, so that computeRequested does not rebuild it for every
    // record.
    m_planValid = true;
    if (m_values == nullptr || m_description == nullptr) {
        return;
    }
    GraphNode::NodeSet requested;
    for (const auto& entry : *m_values) {
        Symbol* s = m_description->getSymbol(entry.first);
        if (s != nullptr && s->hasExpression()) {
            requested.insert(s);
        }
    }
    // Levels put an expression after the ones it uses, so its inputs are already in m_decoded when
    // evaluatePlan reaches it.
    for (const GraphNode::NodeSet& level : m_description->getGraph().groupByLevel(requested)) {
        for (GraphNode* node : level) {
            const Symbol* s = static_cast<const Symbol*>(node);
            m_expressions.push_back({&s->getExpression(), &m_decoded[s->getName()]});
        }
    }
    for (auto& entry : *m_values) {
        const wxString& name = entry.first;
        const Symbol* s = m_description->getSymbol(name);
        const double* from;
        if (s == nullptr) {
            // m_fixed is a deque because push_back leaves its existing elements in place; the
            // addresses taken here would not survive a growing vector.
            m_fixed.push_back(-1.0);
            from = &m_fixed.back();
        } else if (s->hasExpression()) {
            double& slot = m_decoded[name];
            if (s->getLevel() < 0) {
                // On a dependency cycle: no order to evaluate it in.
                slot = 0.0;
            }
            from = &slot;
        } else if (!s->isBitField() && s->getOrder() == 0) {
            // A plain channel, or a page-held scalar that reads 0.0.
            from = &m_decoded[name];
        } else {
            // Bit fields and arrays have no single value to copy, so they read -1 like unknown
            // names.
            m_fixed.push_back(-1.0);
            from = &m_fixed.back();
        }
        m_copies.push_back({&entry.second, from});
    }
}

void RTDataRawInputBase::evaluatePlan()
{
    for (const Expression& e : m_expressions) {
        *e.value = m_parser.calculate(*e.text);
    }
}

void RTDataRawInputBase::computeRequested()
{
    computeScalars();
    RTDataMgrBase* mgr = m_manager;
    if (mgr == nullptr) {
        // Nobody else touches the map: plan afresh each time.
        buildPlan();
        evaluatePlan();
        for (const Copy& c : m_copies) {
            *c.to = *c.from;
        }
        return;
    }
    for (;;) {
        unsigned generation;
        {
            std::lock_guard<std::mutex> lock(mgr->getMutex());
            generation = mgr->getRequestGeneration();
            if (!m_planValid || generation != m_planGeneration || m_planValues != m_values) {
                // Built under the lock, because it walks the manager's map and stores addresses of
                // its values.
                buildPlan();
                m_planGeneration = generation;
            }
        }
        // Evaluation touches only this input's own data, so it runs unlocked and viewers can be
        // added or removed meanwhile.
        evaluatePlan();
        std::lock_guard<std::mutex> lock(mgr->getMutex());
        // The requests changed while evaluating: plan and evaluate again.
        if (mgr->getRequestGeneration() == generation && m_planValues == m_values) {
            // The generation is unchanged under the lock, so the target addresses are still those
            // of the current map. If it had gone from 7 to 8, they would point into a cleared map,
            // and the loop would plan again.
            for (const Copy& c : m_copies) {
                *c.to = *c.from;
            }
            return;
        }
    }
}

double RTDataRawInputBase::getValue(const wxString& name)
{
    const Symbol* s = m_description != nullptr ? m_description->getSymbol(name) : nullptr;
    if (s == nullptr) {
        return -1.0;
    }
    if (!s->hasExpression() && !s->isBitField() && s->getOrder() == 0) {
        return m_decoded[name];
    }
    if (s->hasExpression()) {
        // Calculated from the values decoded last, without going through the plan, so it also
        // works for names no viewer asked for.
        return m_parser.calculate(s->getExpression());
    }
    return -1.0;
}

bool RTDataRawInputBase::hasSymbol(const wxString& name)
{
    const Symbol* s = m_description != nullptr ? m_description->getSymbol(name) : nullptr;
    // Decided from the description alone, so it can be asked before any record has arrived.
    return s != nullptr && (s->hasExpression() || ValueRules::isPlainChannel(*s));
}
