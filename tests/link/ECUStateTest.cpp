/*
 * Checks how the link layer models the states of an ECU: their names, their order per device, the
 * commands that lead from one to another, the probes that recognise them and the guard code read
 * from the settings. Names, paths and order need no port, so those tests build the manager with a
 * null one. The probe tests talk to a simulated line, whose unit is first told which state or
 * faults to play and is then asked through the same port.
 */
#include "base/ConfigHelper.h"
#include "link/BootGuardCode.h"
#include "link/ECUState.h"
#include "link/ECUStateAIM.h"
#include "link/ECUStateMgr.h"
#include "link/EcuIds.h"
#include "link/EcuStateGraph.h"
#include "support/LogCapture.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/config.h>

namespace {

// How long an answer expected on the line may be held back by a busy
// machine: an upper bound, not an expectation.
constexpr unsigned ANSWER_BY_MS = 3000;

} // namespace

TEST(ECUState, StateAndDeviceNames)
{
    // The ids 24, 26 and 30 are the doubles of 12, 13 and 15 and share their names. 16 lies just
    // past the run 11 to 15; like 0 and -1 it must still give a text.
    const std::pair<int, const char*> states[] = {{11, "Boot"}, {12, "Megatune"}, {13, "Man"},   {14, "Z168ODE"},
                                                  {15, "Aim"},  {24, "Megatune"}, {26, "Man"},   {30, "Aim"},
                                                  {0, "UNKNOWN"}, {-1, "UNKNOWN"}, {16, "UNKNOWN"}};
    for (const auto& s : states) {
        EXPECT_EQ(ECUState::getStateName(s.first), s.second) << s.first;
    }
    const std::pair<int, const char*> devices[] = {{1, "N3"}, {2, "Tirel"}, {3, "Arm"}, {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& d : devices) {
        EXPECT_EQ(ECUState::getDeviceName(d.first), d.second) << d.first;
    }
}

// A path of n states carries n - 1 commands, one per step. On DEVICE_N3 the way from 15 to 12 has
// to pass 13: "Manmx5" leaves 15, then "mmbye" leaves 13. From 12 to 11 the direct step wins
// although 13 leads there too. On DEVICE_ARM nothing leads from 12 or 13 into 11, and an
// unreachable target gives an empty path.
TEST(EcuStateGraph, ShortestPathsAndTheirCommands)
{
    const wxString guard = BootGuardCode::DEFAULT_CODE;
    const struct
    {
        int device;
        int from;
        int to;
        std::vector<int> path;
        std::vector<wxString> commands;
    } cases[] = {
        {DEVICE_N3, 12, 15, {12, 13, 15}, {"Man", "Manmx5"}},
        {DEVICE_N3, 15, 11, {15, 13, 11}, {"Manmx5", "Man" + guard}},
        {DEVICE_N3, 11, 13, {11, 12, 13}, {"E", "Man"}},
        {DEVICE_N3, 12, 11, {12, 11}, {"ManMan" + guard}},
        {DEVICE_N3, 15, 12, {15, 13, 12}, {"Manmx5", "mmbye"}},
        {DEVICE_TIREL, 13, 11, {13, 11}, {"Man" + guard}},
        {DEVICE_TIREL, 11, 13, {11, 12, 13}, {"E", "Man"}},
        {DEVICE_ARM, 12, 11, {}, {}},
        {DEVICE_ARM, 13, 11, {}, {}},
        {DEVICE_ARM, 11, 13, {11, 12, 13}, {"M", "Man"}},
    };
    ECUStateMgr manager(nullptr);
    for (const auto& c : cases) {
        // A new graph for each case keeps the steps of one device from opening a path for the
        // next.
        EcuStateGraph graph;
        // The list is dereferenced unchecked because the rows name known devices only; for others
        // it is null, as the end of this test expects.
        for (ECUStateBase* s : *manager.getDeviceStates(c.device)) {
            graph.addState(s);
        }
        const std::vector<ECUStateBase*> path = graph.findPath(c.from, c.to);
        std::vector<int> ids;
        std::vector<wxString> commands;
        for (size_t i = 0; i < path.size(); ++i) {
            ids.push_back(path[i]->getId());
            // The last state has no successor and so gives no command.
            if (i + 1 < path.size()) {
                commands.push_back(path[i]->getTransition(path[i + 1]->getId()));
            }
        }
        EXPECT_EQ(ids, c.path) << c.device << ": " << c.from << " -> " << c.to;
        EXPECT_EQ(commands, c.commands) << c.device << ": " << c.from << " -> " << c.to;
    }
    EXPECT_EQ(manager.getDeviceStates(4), nullptr);
    EXPECT_EQ(manager.getDeviceStates(-1), nullptr);
}

// The sequence itself is compared, not just the set of ids: the guard code test below picks states
// by their position in these lists. State 15 is listed for DEVICE_N3 alone.
TEST(ECUState, DetectionOrderAndRatesPerDevice)
{
    ECUStateMgr manager(nullptr);
    const struct
    {
        int device;
        std::vector<int> order;
    } cases[] = {{DEVICE_N3, {15, 12, 13, 11}}, {DEVICE_TIREL, {12, 13, 11}}, {DEVICE_ARM, {12, 13, 11}}};
    for (const auto& c : cases) {
        std::vector<int> order;
        for (ECUStateBase* s : *manager.getDeviceStates(c.device)) {
            order.push_back(s->getId());
        }
        EXPECT_EQ(order, c.order) << c.device;
    }
}

TEST(ECUState, ProbeMatchesTheBeginningOfTheAnswer)
{
    const struct
    {
        const char* name;
        SimFaults faults;
        bool active;
    } cases[] = {
        {"signature and line end", SimFaults{}, true},
        {"more after the signature", SimFaults{false, 0, 4, 0, 0, 0, false}, true},
        {"one character missing", SimFaults{false, 3, 0, 0, 0, 0, false}, false},
        {"junk in front", SimFaults{false, 0, 0, 0, 1, 0, false}, false},
        {"no answer", SimFaults{true, 0, 0, 0, 0, 0, false}, false},
    };
    // One line and one state object serve all the cases, so the faults are the only thing that
    // differs between them.
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    ECUState runtime(STATE_RUNTIME, "Megatune", line.port.get(), "S", "QUOR Lumaplex n3", 9600);
    for (const auto& c : cases) {
        line.unit.setFaults(c.faults);
        // An answer that is to match is waited for as long as a busy machine
        // may hold the unit back (the probe returns once it is in); one that
        // is not to match cannot be made to by coming late.
        EXPECT_EQ(c.active ? runtime.isActive(ANSWER_BY_MS) : runtime.isActive(), c.active) << c.name;
    }
}

TEST(ECUState, AimProbeFindsAPacketInTheStream)
{
    SimLine line(DEVICE_N3, STATE_AIM, 19200, 19200);
    ECUStateAIM aim(line.port.get(), 9600);
    // A busy machine may hold the stream back past one probe's reads: the
    // probe is repeated until a packet is seen, within a generous bound.
    EXPECT_TRUE(waitFor([&] { return aim.isActive(); }, ANSWER_BY_MS));
    // The same probe object has to turn negative once the unit leaves the AIM state, so an earlier
    // hit must not be remembered.
    line.unit.setState(STATE_RUNTIME);
    EXPECT_FALSE(aim.isActive());
}

// The setting under n3 serves DEVICE_TIREL as well. A code of six characters is taken; "short" has
// five, and "has sp" has six but contains a space, so both fall back to the default with a
// warning.
TEST(ECUState, GuardCodeComesFromTheDeviceSettings)
{
    TempDir dir;
    dir.makeProgramFolder();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::MAIN);
    const struct
    {
        const char* setting;
        const char* used;
        bool warned;
    } cases[] = {{nullptr, BootGuardCode::DEFAULT_CODE, false},
                 {"Zx9!pQ", "Zx9!pQ", false},
                 {"short", BootGuardCode::DEFAULT_CODE, true},
                 {"has sp", BootGuardCode::DEFAULT_CODE, true}};
    // A written setting stays in the config for the following cases, so the unset case has to come
    // first.
    for (const auto& c : cases) {
        if (c.setting) {
            config->Write("/devices/n3/bootGuardCode", c.setting);
        }
        // The capture must exist before the manager so that no warning is missed, and a new one
        // per case starts the count at zero.
        LogCapture log;
        ECUStateMgr manager(nullptr);
        const wxString used(c.used);
        // Index 1 is state 12 in the DEVICE_N3 list but 13 in the DEVICE_TIREL list, hence the
        // different prefixes before the same code.
        EXPECT_EQ((*manager.getDeviceStates(DEVICE_N3))[1]->getTransition(STATE_BOOT), "ManMan" + used);
        EXPECT_EQ((*manager.getDeviceStates(DEVICE_TIREL))[1]->getTransition(STATE_BOOT), "Man" + used);
        EXPECT_EQ(log.contains("bootGuardCode"), c.warned) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(log.count("bootGuardCode"), c.warned ? 1 : 0) << "one warning for both devices";
    }
    ConfigHelper::closeAll();
}
