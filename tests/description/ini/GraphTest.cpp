/*
 * Checks how buildDependencyGraph() gives expression symbols their levels and how Graph groups
 * nodes by them. An expression that needs no other expression has level 0, others stand one above
 * their highest dependency, and -1 means no level could be given. The tests parse [OutputChannels]
 * lines and then build the graph themselves, since parseIni does not; the last test works on bare
 * GraphNode objects.
 */
#include "IniFixture.h"

#include "description/Graph.h"
#include "description/Symbol.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using NodeSet = Graph::NodeSet;

// Keyed by name, so the comparison does not depend on the order in which symbols are stored.
std::map<wxString, int> levels(const MTConfigData& c)
{
    std::map<wxString, int> out;
    for (const auto& e : c.getExpressionSymbols()) {
        out[e.first] = e.second->getLevel();
    }
    return out;
}

} // namespace

TEST(Graph, LevelsOfAChainDoNotDependOnTheOrderOfLines)
{
    // c names only plain channels, b uses c, a uses b; every order of the
    // three lines gives the same levels.
    std::vector<std::string> lines = {"   a = { b + rpm }\n", "   b = { c * 2 }\n",
                                      "   c = { rpm + map + nosuch }\n"};
    // next_permutation reaches all six orders only when it starts from the sorted one; it returns
    // false after the last.
    std::sort(lines.begin(), lines.end());
    do {
        std::string text = "[OutputChannels]\n   rpm = scalar, U16, 0\n   map = scalar, U16, 2\n";
        for (const auto& l : lines) {
            text += l;
        }
        ParsedIni ini = parseIni(text);
        ini.config->buildDependencyGraph();
        EXPECT_EQ(levels(*ini.config), (std::map<wxString, int>{{"a", 2}, {"b", 1}, {"c", 0}}))
            << text;
        EXPECT_TRUE(ini.config->getSymbol("c")->hasNoDependencies())
            << "plain channels and unknown names give no dependency";
        EXPECT_EQ(ini.config->getGraph().getNodes().size(), 3u);
    } while (std::next_permutation(lines.begin(), lines.end()));
}

TEST(Graph, ANodeIsOneAboveItsHighestDependency)
{
    // top needs z at 0 and x at 2, so it gets 2 + 1 = 3. constUser names a constant, which is no
    // expression, and stays at 0 although k is declared further down.
    ParsedIni ini = parseIni("[OutputChannels]\n"
                             "   z = { 1 }\n   y = { z }\n   x = { y }\n"
                             "   top = { z + x + x }\n"
                             "   constUser = { k }\n"
                             "[Constants]\n   k = scalar, U08, 0\n");
    ini.config->buildDependencyGraph();
    EXPECT_EQ(levels(*ini.config), (std::map<wxString, int>{
                                       {"z", 0}, {"y", 1}, {"x", 2}, {"top", 3}, {"constUser", 0}}));
    EXPECT_EQ(ini.config->getSymbol("top")->getDependencies().size(), 2u)
        << "a name used twice is one dependency";
}

TEST(Graph, GroupByLevelCollectsEverythingNeeded)
{
    ParsedIni ini = parseIni("[OutputChannels]\n   a = { b }\n   b = { c }\n   c = { 1 }\n"
                             "   d = { c }\n");
    ini.config->buildDependencyGraph();
    Symbol* a = ini.config->getSymbol("a");
    Symbol* b = ini.config->getSymbol("b");
    Symbol* c = ini.config->getSymbol("c");
    Symbol* d = ini.config->getSymbol("d");
    const Graph& g = ini.config->getGraph();

    struct Case
    {
        NodeSet given;
        std::vector<NodeSet> expected;
    };
    // The result starts at level 0 and includes what the given nodes depend on: a alone brings in
    // b and c, so adding b changes nothing. b and d share level 1 and their common c appears once.
    // An empty request gives one empty set, not an empty list.
    const std::vector<Case> cases = {
        {{a}, {{c}, {b}, {a}}},
        {{a, b}, {{c}, {b}, {a}}},
        {{b, d}, {{c}, {b, d}}},
        {{c}, {{c}}},
        {{}, {{}}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(g.groupByLevel(k.given), k.expected);
    }
}

TEST(Graph, CyclesEndTheLevellingAndAreNamedOnce)
{
    LogCapture log;
    ParsedIni ini = parseIni("[OutputChannels]\n"
                             "   a = { b + 1 }\n   b = { a + 1 }\n"
                             "   self = { self + 1 }\n"
                             "   ring1 = { ring2 }\n   ring2 = { ring3 }\n   ring3 = { ring1 }\n"
                             "   user = { a }\n"
                             "   fine = { 2 }\n   fine2 = { fine }\n");
    ini.config->buildDependencyGraph();
    // user is in no cycle itself but waits for a, so it gets no level either. The unrelated fine
    // and fine2 are still levelled.
    EXPECT_EQ(levels(*ini.config),
              (std::map<wxString, int>{{"a", -1}, {"b", -1}, {"self", -1}, {"ring1", -1},
                                       {"ring2", -1}, {"ring3", -1}, {"user", -1}, {"fine", 0},
                                       {"fine2", 1}}));
    ASSERT_EQ(log.count("circular dependency"), 1);
    wxString line;
    for (const wxString& l : log.lines()) {
        if (l.Contains("circular dependency")) {
            line = l;
        }
    }
    EXPECT_TRUE(line.Contains("Warning: "));
    // The names follow the last colon, separated by commas. They go into a set because their order
    // is not part of the check.
    wxArrayString named = wxSplit(line.AfterLast(':').Trim(false), ',');
    std::set<wxString> names;
    for (wxString n : named) {
        names.insert(n.Trim().Trim(false));
    }
    EXPECT_EQ(names, (std::set<wxString>{"a", "b", "self", "ring1", "ring2", "ring3", "user"}));

    const Graph& g = ini.config->getGraph();
    const std::vector<NodeSet> sets =
        g.groupByLevel({ini.config->getSymbol("a"), ini.config->getSymbol("fine2")});
    EXPECT_EQ(sets, (std::vector<NodeSet>{{ini.config->getSymbol("fine")},
                                          {ini.config->getSymbol("fine2")}}))
        << "nodes without a level are never grouped";
}

TEST(Graph, LongChainsNeitherRecurseNorLoop)
{
    std::string text = "[OutputChannels]\n   e0 = { 1 }\n";
    // Each expression names the one before it, so levels run from 0 to 29999. A recursive walk
    // from the last one would go 30000 calls deep.
    const int n = 30000;
    for (int i = 1; i < n; ++i) {
        text += "   e" + std::to_string(i) + " = { e" + std::to_string(i - 1) + " + 1 }\n";
    }
    ParsedIni ini = parseIni(text);
    ini.config->buildDependencyGraph();
    EXPECT_EQ(ini.config->getSymbol("e29999")->getLevel(), n - 1);
}

TEST(GraphNode, ReadinessAndDependencies)
{
    GraphNode a, b, c;
    EXPECT_EQ(a.getLevel(), -1);
    EXPECT_TRUE(a.isReady(1)) << "no dependencies";
    a.addDependency(&b);
    a.addDependency(&b);
    EXPECT_EQ(a.getDependencies().size(), 1u);
    a.addDependency(&c);
    b.setLevel(0);
    EXPECT_FALSE(a.isReady(1)) << "c has no level";
    c.setLevel(1);
    EXPECT_FALSE(a.isReady(1)) << "levelled in the same pass";
    // isReady(n) wants each dependency to have a level below n: b has 0 and c has 1, so 2 is the
    // first value that passes.
    EXPECT_TRUE(a.isReady(2));

    // Declared after the nodes, so the graph is destroyed before them and the pointers it holds
    // stay valid.
    Graph g;
    g.addNode(&a);
    g.addNode(&b);
    g.addNode(&c);
    // Levels start over: a has dependencies and drops to -1, while b has none and gets 0 at once.
    g.resetLevels();
    EXPECT_EQ(a.getLevel(), -1);
    EXPECT_EQ(b.getLevel(), 0);
    g.removeNode(&b);
    EXPECT_EQ(g.getNodes(), (std::vector<GraphNode*>{&a, &c}));
}
