#include "core/STDataLedger.h"

#include <gtest/gtest.h>

namespace {

const STDataLedger::Place P{1, 10};
const int A = 1;
const int B = 2;
const int C = 3;
const void* const a = &A;
const void* const b = &B;
const void* const c = &C;

} // namespace

// Two windows over one whole byte: dropping either leaves the other's value;
// dropping both gives back what lay under them.
TEST(LedgerTest, DroppingOneHolderKeepsTheOthersValue)
{
    struct Case
    {
        const void* first;
        const void* second;
    };
    // 90 under; a sets 95, b sets 97.
    for (const Case& k : {Case{a, b}, Case{b, a}}) {
        STDataLedger l;
        EXPECT_EQ(l.change(a, P, 0, 0xFF, 95, 90), 95);
        EXPECT_EQ(l.change(b, P, 0, 0xFF, 97, 95), 97);
        const auto dropped = l.drop(k.first);
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(dropped.at(P), k.first == a ? 97 : 95);
        EXPECT_EQ(l.cellsOf(k.first).size(), 0u);
        EXPECT_EQ(l.cellsOf(k.second).size(), 1u);
        EXPECT_EQ(l.drop(k.second).at(P), 90);
        EXPECT_EQ(l.byteAt(P), -1);
        EXPECT_EQ(l.size(), 0u);
    }
}

// Bit fields of one byte in three windows: dropping one gives back only its
// own bits, in every order of the drops.
TEST(LedgerTest, BitFieldsOfOneByteGiveBackOnlyTheirOwnBits)
{
    const int under = 0b10100101;
    const int masks[] = {0b00000011, 0b00001100, 0b00110000};
    const int values[] = {0b00000010, 0b00001000, 0b00010000};
    const void* holders[] = {a, b, c};
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        STDataLedger l;
        int model = under;
        for (int i = 0; i < 3; ++i) {
            model = l.change(holders[i], P, 0, masks[i], values[i], model);
        }
        EXPECT_EQ(model, (under & 0b11000000) | 0b00011010);
        int kept = 0b00111111;
        for (const int i : order) {
            const auto d = l.drop(holders[i]);
            kept &= ~masks[i];
            const int expected = (model & kept) | (under & ~kept & 0xFF);
            if (kept == 0) {
                EXPECT_EQ(d.at(P), under);
            } else {
                EXPECT_EQ(d.at(P), expected) << i;
            }
        }
        EXPECT_EQ(l.size(), 0u);
    }
}

// A read puts the store's byte under the entries; the model keeps the edits.
// A byte the store took leaves every holder on it.
TEST(LedgerTest, ReadsGoUnderTheEditsAndATakenByteLeavesEveryHolder)
{
    STDataLedger l;
    l.change(a, P, 3, 0xFF, 60, 45);
    l.change(b, P, 3, 0xFF, 70, 60);
    EXPECT_EQ(l.overRead(P, 50), 70);
    EXPECT_EQ(l.underAt(P), 50);
    EXPECT_EQ(l.overRead(STDataLedger::Place{1, 11}, 33), 33);
    EXPECT_EQ(l.drop(b).at(P), 60);
    EXPECT_EQ(l.drop(a).at(P), 50);

    l.change(a, P, 3, 0xFF, 60, 45);
    l.change(b, P, 0, 0x0C, 0x08, 60);
    const auto holders = l.taken(P);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].first, a);
    EXPECT_EQ(holders[0].second, 3);
    EXPECT_EQ(holders[1].first, b);
    EXPECT_FALSE(l.holds(a));
    EXPECT_FALSE(l.holds(b));
}

// A change to what lay under, with no other holder, leaves nothing to send;
// the holder's newer change becomes the newest; an unchanged value makes no
// entry; a stand-in takes a holder's entries over.
TEST(LedgerTest, OnlyChangesAreEntries)
{
    STDataLedger l;
    EXPECT_EQ(l.change(a, P, 0, 0xFF, 90, 90), 90);
    EXPECT_FALSE(l.holds(a));
    l.change(a, P, 0, 0xFF, 95, 90);
    EXPECT_EQ(l.change(a, P, 0, 0xFF, 90, 95), 90);
    EXPECT_FALSE(l.holds(a));

    l.change(a, P, 0, 0xFF, 95, 90);
    l.change(b, P, 0, 0xFF, 97, 95);
    l.change(a, P, 0, 0xFF, 96, 97);
    EXPECT_EQ(l.byteAt(P), 96);
    EXPECT_EQ((l.holdersAt(P)), (std::vector<const void*>{b, a}));
    EXPECT_EQ(l.drop(b).at(P), 96);
    // Back to what lay under, with another holder gone: no entry left.
    EXPECT_EQ(l.change(a, P, 0, 0xFF, 90, 96), 90);
    EXPECT_EQ(l.size(), 0u);

    l.change(a, P, 0, 0xFF, 95, 90);
    l.handOver(a, c);
    EXPECT_FALSE(l.holds(a));
    EXPECT_EQ(l.cellsOf(c), (std::set<int32_t>{0}));
    EXPECT_EQ(l.placesOf(c).size(), 1u);
}
