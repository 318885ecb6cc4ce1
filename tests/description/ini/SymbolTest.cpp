/*
 * Checks how a symbol derives its kind and text dump from the parts set on it, what a copy shares
 * with its source, and how the configuration registers groups and symbols by name. The first two
 * tests use free-standing symbols. The last one drives a single configuration through a fixed
 * sequence, so later steps depend on the group and symbols that earlier ones left behind.
 */
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Symbol, KindsAndDumps)
{
    Symbol fresh;
    EXPECT_EQ(fresh.getKind(), "SCALAR");
    EXPECT_EQ(fresh.getOffset(), -1);
    EXPECT_EQ(fresh.getLevel(), -1);

    Symbol both;
    both.setExpression("e", "a + 1");
    EXPECT_EQ(both.getKind(), "EXPR");
    EXPECT_EQ(both.toString(), "name: e, expr: a + 1");
    both.setBits(0, 1, 0, wxArrayString());
    EXPECT_EQ(both.getKind(), "BIT") << "a bit range wins over an expression";

    Symbol arr;
    arr.setIdentity("ve", "%", true, 1, 0);
    arr.setShape(0, 2, 16, 12);
    EXPECT_EQ(arr.getKind(), "ARRAY");
    // Dumps are compared as exact text, blanks, separators and spelling included, so a change to
    // the wording in toString() has to be made here too.
    EXPECT_TRUE(arr.toString().Contains("xOrder : 0 ; order : 2 ; shape[0] : 16 ; shpae[1] : 12 ; "))
        << arr.toString();
    EXPECT_TRUE(arr.toString().StartsWith("Name : ve ; Units : % ;Const : 1 ;PageNo : 1 ;Offset : 0 ; "));

    Symbol bits;
    wxArrayString names;
    names.Add("Off");
    names.Add("On");
    bits.setIdentity("b", "", true, 5, 1);
    bits.setBits(2, 3, 1, names);
    EXPECT_TRUE(bits.toString().EndsWith("BitLo : 2 ; BitHi : 3 ; BitOfs : 1 ; BitFields : Off, On, "))
        << bits.toString();
}

TEST(Symbol, CopiesCarryTheGraphPart)
{
    Symbol dep;
    Symbol s;
    SymbolGroup g("GPSData");
    s.setIdentity("lat", "deg", false, 0, 3);
    s.setGroup(&g);
    s.addDependency(&dep);
    s.setLevel(2);
    wxArrayString names;
    names.Add("x");
    s.setBits(0, 0, 0, names);
    const Symbol copy(s);
    EXPECT_EQ(copy.getName(), "lat");
    EXPECT_EQ(copy.getLevel(), 2);
    EXPECT_EQ(copy.getDependencies(), s.getDependencies());
    EXPECT_EQ(copy.getGroup(), &g);
    EXPECT_EQ(copy.getBitNames()[0], "x");
    // The base moves only after the copy was made. The copy holds the group's address and not a
    // computed offset, so it now reports 3 + 40 = 43, and the group has to outlive symbols that
    // point to it.
    g.setBaseOffset(40);
    EXPECT_EQ(copy.getOffset(), 43);
}

TEST(MTConfigData, RegistryRules)
{
    LogCapture log;
    MTConfigData c;
    c.addSymbol(nullptr);
    EXPECT_EQ(log.count("NULL Symbol!: "), 1);
    EXPECT_TRUE(c.getSymbols().empty());

    c.setGroupOffset("GPSData", 7);
    EXPECT_EQ(c.getGroup("GPSData"), nullptr) << "setting an offset creates no group";
    c.addGroup("GPSData");
    c.setGroupOffset("GPSData", 7);
    SymbolGroup* g = c.getGroup("GPSData");
    c.addGroup("GPSData");
    EXPECT_EQ(c.getGroup("GPSData"), g);
    EXPECT_EQ(g->getBaseOffset(), 7) << "a second addGroup keeps the group and its offset";

    auto* first = new Symbol;
    first->setIdentity("k", "", true, 3, 1);
    c.addSymbol(first);
    auto* second = new Symbol;
    second->setIdentity("k", "", true, 4, 1);
    c.addSymbol(second);
    EXPECT_EQ(c.getSymbol("k"), second);
    // Reading the first symbol after the second took over its name requires that addSymbol() does
    // not delete the symbol it displaces.
    EXPECT_EQ(first->getPage(), 3) << "the replaced symbol stays valid";
    EXPECT_EQ(log.count("Duplicate Symbol!: k"), 1);
    EXPECT_EQ(c.getSymbolPage("k"), 4);
    EXPECT_EQ(c.getSymbolPage("none"), -1);
    EXPECT_EQ(c.getSymbolKind("k"), "SCALAR");
    EXPECT_EQ(c.getSymbolKind("none"), "");
    EXPECT_EQ(c.getSymbol("none"), nullptr);
}
