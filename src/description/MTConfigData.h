#pragma once

#include "description/ControllerDescriptor.h"
#include "description/Graph.h"
#include "expr/TextHash.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct CurveDesc;
class DatalogEntry;
class QUORGaugeDesc;
class QuorTableDesc;
class Symbol;
class SymbolGroup;
class UserDialogList;
class UserMenuList;

// The parsed unit description, filled by the ini reader and read by the
// whole system afterwards. It owns everything handed to it, also symbols
// that a later one of the same name replaced, so pointers stay valid while
// it lives; the process-wide description is never freed (MTConfigHelper).
class MTConfigData
{
public:
    // No order that anything relies on.
    using SymbolMap = std::unordered_map<wxString, Symbol*, TextHash>;
    using GroupMap = std::map<wxString, SymbolGroup*>;
    using DatalogList = std::vector<DatalogEntry*>;
    using GaugeList = std::vector<QUORGaugeDesc*>;
    using TableMap = std::unordered_map<wxString, QuorTableDesc*, TextHash>;
    using CurveMap = std::unordered_map<wxString, CurveDesc*, TextHash>;

    MTConfigData();
    virtual ~MTConfigData();
    MTConfigData(const MTConfigData&) = delete;
    MTConfigData& operator=(const MTConfigData&) = delete;

    // Takes ownership. A later symbol of the same name replaces the
    // earlier one in the lookups.
    void addSymbol(Symbol* symbol);
    // The three adders take ownership. A table or curve is stored under its
    // own name and replaces an earlier one of that name in the lookups.
    void addGauge(QUORGaugeDesc* gauge);
    void addTable(QuorTableDesc* table);
    void addCurve(CurveDesc* curve);
    void addDatalogEntry(const wxString& name, const wxString& label, const wxString& type,
                         const wxString& format);
    // Creates the group unless one of that name exists.
    void addGroup(const wxString& name);
    // Dependencies and levels of the expression channels; once, after the
    // whole file has been read.
    void buildDependencyGraph();

    Symbol* getSymbol(const wxString& name) const;
    SymbolGroup* getGroup(const wxString& name) const;
    // Null when there is none.
    QuorTableDesc* getTable(const wxString& name) const;
    CurveDesc* getCurve(const wxString& name) const;
    // Only for an existing group.
    void setGroupOffset(const wxString& name, int offset);
    // -1 when absent.
    int getSymbolPage(const wxString& name) const;
    // Empty when absent.
    wxString getSymbolKind(const wxString& name) const;

    const SymbolMap& getSymbols() const { return m_symbols; }
    // The symbols of the lookups in the order of the ini's lines, for
    // whoever takes "the first" of several; a symbol that replaced an
    // earlier one of its name stands at its own line.
    const std::vector<Symbol*>& getSymbolsInOrder() const { return m_symbolOrder; }
    const SymbolMap& getExpressionSymbols() const { return m_expressionSymbols; }
    const GroupMap& getGroups() const { return m_groups; }
    const DatalogList& getDatalogEntries() const { return m_datalog; }
    ControllerDescriptor& getControllerDescriptor() { return m_controller; }
    const ControllerDescriptor& getControllerDescriptor() const { return m_controller; }
    const Graph& getGraph() const { return m_graph; }
    const GaugeList& getGauges() const { return m_gauges; }
    const TableMap& getTables() const { return m_tables; }
    const CurveMap& getCurves() const { return m_curves; }
    UserMenuList* getUserMenus() { return m_userMenus.get(); }
    const UserMenuList* getUserMenus() const { return m_userMenus.get(); }
    UserDialogList* getUserDialogs() { return m_userDialogs.get(); }
    const UserDialogList* getUserDialogs() const { return m_userDialogs.get(); }

private:
    SymbolMap m_symbols;
    std::vector<Symbol*> m_symbolOrder;
    GaugeList m_gauges;
    TableMap m_tables;
    CurveMap m_curves;
    ControllerDescriptor m_controller;
    DatalogList m_datalog;
    std::unique_ptr<UserMenuList> m_userMenus;
    std::unique_ptr<UserDialogList> m_userDialogs;
    GroupMap m_groups;
    Graph m_graph;
    SymbolMap m_expressionSymbols;
    std::vector<std::unique_ptr<Symbol>> m_ownedSymbols;
    std::vector<std::unique_ptr<QuorTableDesc>> m_ownedTables;
    std::vector<std::unique_ptr<CurveDesc>> m_ownedCurves;
};
