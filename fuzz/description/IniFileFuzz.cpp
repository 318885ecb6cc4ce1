// Whole ini description files: reading never crashes or hangs, and what
// it builds keeps its promises: bit fields inside their value, arrays no
// larger than a page, levels ordered, value rules inside their buffers,
// formats that printf can take with their value, bounded scale labels.
#include "support/FuzzCheck.h"

#include "description/DatalogEntry.h"
#include "description/FormatChecker.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/QUORGaugeDesc.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Parses the input into a fresh description, builds the dependency graph, then walks the symbols,
// expression symbols, gauges, log columns and tables in turn. The graph has to be built before the
// levels are read, and the expression loop gathers the levelled nodes that the last step groups.
// Many calls have their results dropped: they are made for the memory they touch and the
// formatting they do.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzQuietStart();
    MTConfigData config;
    {
        N3iniParser parser;
        parser.setMTConfigData(&config);
        // The result is not looked at, so whatever a refused file left in the description has to
        // pass the same checks.
        parser.parseBytes(reinterpret_cast<const char*>(data), size, true);
    }
    config.buildDependencyGraph();

    // Buffers of exactly the size passed along, so an access beyond that size falls outside the
    // vector's elements.
    std::vector<unsigned char> page(512, 0x5A);
    std::vector<unsigned char> record(256, 0xA5);
    Graph::NodeSet levelled;
    for (const auto& e : config.getSymbols()) {
        const Symbol* s = e.second;
        check(e.first == s->getName(), "symbol under its own name");
        check(FormatChecker::isFieldSize(s->getDigits()), "digits checked");
        if (s->isBitField()) {
            // A value of size 1 has bits 0 to 7, so a high bit of 8 fails here.
            check(s->getBitLo() >= 0 && s->getBitLo() <= s->getBitHi() &&
                      s->getBitHi() < 8 * s->getSize(),
                  "bit field inside its value");
        }
        if (s->getOrder() != 0) {
            check(ValueRules::cellCount(*s) <= 512, "array no larger than a page");
        }
        // Starts at 0 so that the write below has a defined value even if the read sets none.
        double v = 0;
        ValueRules::readConstant(page.data(), page.size(), *s, &v);
        ValueRules::writeConstant(page.data(), page.size(), *s, v + 1);
        // The cap is above the 512 checked for arrays, so it cuts none of them short.
        const size_t cells = std::min<size_t>(ValueRules::cellCount(*s), 600);
        for (size_t i = 0; i < cells; ++i) {
            ValueRules::readCell(page.data(), page.size(), *s, i, &v);
            ValueRules::writeCell(page.data(), page.size(), *s, i, v);
        }
        if (ValueRules::isPlainChannel(*s)) {
            ValueRules::channelValue(record.data(), record.size(), *s);
        }
    }
    for (const auto& e : config.getExpressionSymbols()) {
        const Symbol* s = e.second;
        int expected = 0;
        bool blocked = false;
        for (const GraphNode* d : s->dependencies()) {
            blocked = blocked || d->getLevel() < 0;
            // Dependencies at levels 0 and 2 give 3, and no dependencies give 0; a single one at
            // -1 blocks the node whatever the others have.
            expected = std::max(expected, d->getLevel() + 1);
        }
        if (blocked) {
            check(s->getLevel() == -1, "a node that needs an unlevelled one has no level");
        } else {
            check(s->getLevel() == expected, "level one above the highest dependency");
            // Only nodes with a level are gathered, because the grouping below is compared by
            // index and -1 has no set.
            levelled.insert(e.second);
        }
    }
    for (QUORGaugeDesc* g : config.getGauges()) {
        // Checked before use: the next call passes a double, and a format asking for another type
        // would misread it.
        check(FormatChecker::isValid(g->getFormat(), FormatChecker::REAL), "gauge format checked");
        (void)wxString::Format(g->getFormat(), -1234.5678);
        // The labels have to be built before they are counted.
        g->buildLabels();
        check(g->getLabels().size() <= QUORGaugeDesc::MAX_LABELS, "scale labels bounded");
    }
    for (const DatalogEntry* e : config.getDatalogEntries()) {
        if (e->getFormat().empty()) {
            continue;
        }
        // The column type picks both the kind of format checked and the argument passed, an int
        // here and a double otherwise; the two must stay in step.
        if (e->getType() == "int") {
            check(FormatChecker::isValid(e->getFormat(), FormatChecker::INTEGER),
                  "integer column format checked");
            (void)wxString::Format(e->getFormat(), -12345);
        } else {
            check(FormatChecker::isValid(e->getFormat(), FormatChecker::REAL),
                  "real column format checked");
            (void)wxString::Format(e->getFormat(), 3.25);
        }
    }
    for (const auto& t : config.getTables()) {
        check(FormatChecker::isFieldSize(t.second->getNumberWidth()) &&
                  FormatChecker::isFieldSize(t.second->getNumberPrec()),
              "cell format sizes checked");
    }
    // The index of a set is the level of its nodes: one at level 2 has to turn up in sets[2].
    const std::vector<Graph::NodeSet> sets = config.getGraph().groupByLevel(levelled);
    for (size_t l = 0; l < sets.size(); ++l) {
        for (const GraphNode* n : sets[l]) {
            check(n->getLevel() == static_cast<int>(l), "grouped by its own level");
        }
    }
    return 0;
}
