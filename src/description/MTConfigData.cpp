/*
 * Collects the parsed description and turns its expression channels into an evaluation order. The
 * adders fill the lookups while the file is read; symbols, tables and curves are also kept in
 * owning lists, so the lookups hold plain pointers that can be redirected to a later object of the
 * same name without freeing the earlier one. Once reading has ended, buildDependencyGraph resolves
 * the names used in expressions through getSymbol and hands the nodes to the graph for levelling.
 */
#include "description/MTConfigData.h"

#include "base/Logger.h"
#include "description/CurveDesc.h"
#include "description/DatalogEntry.h"
#include "description/QUORGaugeDesc.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "description/UserDialogList.h"
#include "description/UserMenuList.h"
#include "expr/RPNParser.h"

#include <algorithm>

MTConfigData::MTConfigData()
    : m_userMenus(std::make_unique<UserMenuList>()),
      m_userDialogs(std::make_unique<UserDialogList>())
{
}

// Gauges, log entries and groups are held by plain pointers and freed here; symbols, tables and
// curves go with their owning lists.
MTConfigData::~MTConfigData()
{
    for (QUORGaugeDesc* g : m_gauges) {
        delete g;
    }
    for (DatalogEntry* e : m_datalog) {
        delete e;
    }
    for (auto& g : m_groups) {
        delete g.second;
    }
}

void MTConfigData::addSymbol(Symbol* symbol)
{
    if (symbol == nullptr) {
        Logger::logText(Logger::MESSAGE, "NULL Symbol!: ");
        return;
    }
    // Owned first, so a symbol that later loses its place in the lookup is still freed exactly
    // once.
    m_ownedSymbols.emplace_back(symbol);
    const wxString& name = symbol->getName();
    // try_emplace leaves an existing entry alone, so entry.first still leads to the earlier
    // symbol. That pointer is needed to take it out of m_symbolOrder before the entry is
    // redirected; otherwise the order would list both.
    const auto entry = m_symbols.try_emplace(name, symbol);
    if (!entry.second) {
        Logger::logText(Logger::MESSAGE, "Duplicate Symbol!: " + name);
        m_symbolOrder.erase(std::remove(m_symbolOrder.begin(), m_symbolOrder.end(), entry.first->second),
                            m_symbolOrder.end());
        entry.first->second = symbol;
    }
    m_symbolOrder.push_back(symbol);
    if (symbol->hasExpression()) {
        m_expressionSymbols[name] = symbol;
    }
}

void MTConfigData::addGauge(QUORGaugeDesc* gauge)
{
    if (gauge != nullptr) {
        m_gauges.push_back(gauge);
    }
}

void MTConfigData::addTable(QuorTableDesc* table)
{
    if (table != nullptr) {
        m_ownedTables.emplace_back(table);
        m_tables[table->getName()] = table;
    }
}

void MTConfigData::addCurve(CurveDesc* curve)
{
    if (curve != nullptr) {
        m_ownedCurves.emplace_back(curve);
        m_curves[curve->m_name] = curve;
    }
}

void MTConfigData::addDatalogEntry(const wxString& name, const wxString& label,
                                   const wxString& type, const wxString& format)
{
    m_datalog.push_back(new DatalogEntry(name, label, type, format));
}

void MTConfigData::addGroup(const wxString& name)
{
    // Tested before new, since emplace on a taken name would drop the pointer and leak the group.
    if (m_groups.find(name) == m_groups.end()) {
        m_groups.emplace(name, new SymbolGroup(name));
    }
}

Symbol* MTConfigData::getSymbol(const wxString& name) const
{
    const auto it = m_symbols.find(name);
    return it == m_symbols.end() ? nullptr : it->second;
}

SymbolGroup* MTConfigData::getGroup(const wxString& name) const
{
    const auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second;
}

QuorTableDesc* MTConfigData::getTable(const wxString& name) const
{
    const auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second;
}

CurveDesc* MTConfigData::getCurve(const wxString& name) const
{
    const auto it = m_curves.find(name);
    return it == m_curves.end() ? nullptr : it->second;
}

void MTConfigData::setGroupOffset(const wxString& name, int offset)
{
    if (SymbolGroup* g = getGroup(name)) {
        g->setBaseOffset(offset);
    }
}

int MTConfigData::getSymbolPage(const wxString& name) const
{
    const Symbol* s = getSymbol(name);
    return s == nullptr ? -1 : s->getPage();
}

wxString MTConfigData::getSymbolKind(const wxString& name) const
{
    const Symbol* s = getSymbol(name);
    return s == nullptr ? wxString() : s->getKind();
}

// An expression may name a channel that stands further down in the file, so names are resolved
// only here. With A = {B + 1} and B = {rpm * 2}, rpm being a plain channel, B gets level 0 and A
// level 1.
void MTConfigData::buildDependencyGraph()
{
    RPNParser parser;
    for (const auto& entry : m_expressionSymbols) {
        Symbol* s = entry.second;
        for (const wxString& name : parser.getVariables(s->getExpression())) {
            Symbol* dep = getSymbol(name);
            // Plain channels and constants are decoded before any
            // expression, so only expressions order the evaluation.
            if (dep != nullptr && dep->hasExpression()) {
                s->addDependency(dep);
            }
        }
        m_graph.addNode(s);
    }
    const std::vector<GraphNode*> unlevelled = m_graph.assignLevels();
    if (!unlevelled.empty()) {
        wxString names;
        for (GraphNode* n : unlevelled) {
            if (!names.empty()) {
                names += ", ";
            }
            // The cast holds because this method puts only symbols into m_graph.
            names += static_cast<Symbol*>(n)->getName();
        }
        Logger::log(Logger::WARNING,
                    "MTConfigData::buildDependencyGraph() circular dependency, these channels "
                    "get no level and read 0: %s",
                    names);
    }
}
