#include "ProtocolLine.h"
#include "SimDeviceProfile.h"
#include "base/SerialException.h"
#include "link/BootGuardCode.h"
#include "link/ECUStateMgr.h"
#include "link/ECUState.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/SerialPortHandler.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const std::string GUARD = BootGuardCode::DEFAULT_CODE;

using Events = EventLog::Events;

// (command, from, to) of each state change the unit made.
std::vector<std::tuple<std::string, int, int>> changes(SimUnit& unit)
{
    std::vector<std::tuple<std::string, int, int>> out;
    for (const auto& e : unit.transcript().stateChanges()) {
        out.emplace_back(e.bytes, e.state, e.toState);
    }
    return out;
}

struct DetectCase
{
    const char* name;
    int state;
    int portBaud;
    int unitBaud;
    int finalPortBaud;
};

// One manager per device: the first case detects from scratch, the later
// ones start with the device known, as the program does once it has run.
void detectEveryState(int device, const std::vector<DetectCase>& cases)
{
    SimLine line(device, STATE_RUNTIME, 9600);
    ECUStateMgr manager(line.port.get());
    for (const auto& c : cases) {
        line.unit.setState(c.state);
        line.unit.setUnitBaud(c.unitBaud);
        line.port->setBaud(c.portBaud);
        line.unit.transcript().clear();
        EXPECT_EQ(manager.getState(), c.state) << c.name;
        EXPECT_EQ(manager.getDevice(), device) << c.name;
        EXPECT_EQ(manager.getCurrentState(), c.state) << c.name;
        EXPECT_EQ(line.port->getBaud(), c.finalPortBaud) << c.name;
        EXPECT_EQ(line.unit.state(), c.state) << c.name << ": detection changes nothing";
        if (c.portBaud != c.finalPortBaud) {
            EXPECT_FALSE(line.unit.transcript().entries(SimTranscript::DISCARDED).empty()) << c.name;
        }
    }
}

} // namespace

// The device's own rate where the case is about it, 19200 elsewhere.
TEST(ECUStateMgr, DetectsEveryN3State)
{
    detectEveryState(DEVICE_N3, {{"runtime", STATE_RUNTIME, 9600, 9600, 9600},
                                 {"menu", STATE_MENU, 19200, 19200, 19200},
                                 {"AIM", STATE_AIM, 19200, 19200, 19200},
                                 {"boot", STATE_BOOT, 19200, 19200, 19200},
                                 {"runtime at 9600, port at 19200", STATE_RUNTIME, 19200, 9600, 9600},
                                 {"AIM at 19200, port at 9600", STATE_AIM, 9600, 19200, 19200},
                                 {"boot, port at 9600", STATE_BOOT, 9600, 19200, 19200},
                                 {"menu at 19200, port at 9600", STATE_MENU, 9600, 19200, 19200}});
}

TEST(ECUStateMgr, DetectsEveryTirelState)
{
    detectEveryState(DEVICE_TIREL, {{"runtime", STATE_RUNTIME, 19200, 19200, 19200},
                                    {"menu", STATE_MENU, 19200, 19200, 19200},
                                    {"boot", STATE_BOOT, 19200, 19200, 19200},
                                    {"runtime, port at 9600", STATE_RUNTIME, 9600, 19200, 19200}});
}

TEST(ECUStateMgr, DetectsEveryArmState)
{
    detectEveryState(DEVICE_ARM, {{"runtime", STATE_RUNTIME, 9600, 9600, 9600},
                                  {"menu", STATE_MENU, 19200, 19200, 19200},
                                  {"boot", STATE_BOOT, 19200, 19200, 19200},
                                  {"runtime at 9600, port at 19200", STATE_RUNTIME, 19200, 9600, 9600}});
}

// Answers made late around a probe's time-out (a busy PC, a USB adapter's
// latency): one begun just before it, one just after, one well after. The
// detection of a known unit finds its state all the same, and never
// another device or state: the dialect a firmware upload speaks is chosen
// from it. One device and state a test.
class LateAnswers : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P(LateAnswers, NeverMakeAnotherDeviceOrState)
{
    const auto [device, state] = GetParam();
    const int rate = SimDeviceProfile::forDevice(device).unitBaud;
    SimLine line(device, STATE_RUNTIME, rate);
    ECUStateMgr manager(line.port.get());
    ASSERT_EQ(manager.getState(), STATE_RUNTIME);
    ASSERT_EQ(manager.getDevice(), device);
    line.unit.setState(state);
    const ECUState* probed = nullptr;
    for (const ECUStateBase* s : *manager.getDeviceStates(device)) {
        if (s->getId() == state) {
            probed = dynamic_cast<const ECUState*>(s);
        }
    }
    ASSERT_NE(probed, nullptr);
    // The probe reads its reply and a line end.
    const int timeout = static_cast<int>(SerialPortHandler::readTimeoutMs(static_cast<unsigned>(probed->getReply().length()) + 2));
    for (const int late : {timeout - 5, timeout + 10, timeout + 150}) {
        SimFaults faults;
        faults.lateMs = late;
        line.unit.setFaults(faults);
        int late0 = line.unit.lateWrites();
        int found = manager.getState();
        // A unit that a busy machine holds off pauses its answer where no
        // fault put a pause, past what detection waits for: the state may
        // then come out unknown, never another, and is asked again.
        for (int again = 0; found == STATE_NONE && line.unit.lateWrites() > late0 && again < 5; ++again) {
            late0 = line.unit.lateWrites();
            found = manager.getState();
        }
        EXPECT_EQ(found, state) << late << " ms late";
        EXPECT_EQ(manager.getDevice(), device) << late << " ms late";
        EXPECT_EQ(line.unit.state(), state) << "detection changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(ECUStateMgr, LateAnswers,
                         ::testing::Values(std::make_tuple(DEVICE_N3, STATE_RUNTIME),
                                           std::make_tuple(DEVICE_N3, STATE_MENU),
                                           std::make_tuple(DEVICE_N3, STATE_BOOT),
                                           std::make_tuple(DEVICE_TIREL, STATE_RUNTIME),
                                           std::make_tuple(DEVICE_TIREL, STATE_MENU),
                                           std::make_tuple(DEVICE_TIREL, STATE_BOOT),
                                           std::make_tuple(DEVICE_ARM, STATE_RUNTIME),
                                           std::make_tuple(DEVICE_ARM, STATE_MENU),
                                           std::make_tuple(DEVICE_ARM, STATE_BOOT)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return ECUState::getDeviceName(std::get<0>(info.param)).ToStdString() +
                                    ECUState::getStateName(std::get<1>(info.param)).ToStdString();
                         });

// A unit whose every answer is later than any wait is not taken for
// another device: the state is unknown and the device stays, until its
// answers come in time again.
TEST(ECUStateMgr, AnAnswerLaterThanAnyWaitLeavesTheStateUnknownAndTheDevice)
{
    SimLine line(DEVICE_ARM, STATE_RUNTIME, 9600);
    ECUStateMgr manager(line.port.get());
    ASSERT_EQ(manager.getState(), STATE_RUNTIME);
    line.unit.setState(STATE_MENU);
    SimFaults late;
    late.lateMs = 600;
    line.unit.setFaults(late);
    EXPECT_EQ(manager.getState(), STATE_NONE);
    EXPECT_EQ(manager.getDevice(), DEVICE_ARM);
    // Fresh, an ARM unit in its menu passes for a Tirel; known, it is found.
    line.unit.setFaults(SimFaults());
    EXPECT_EQ(manager.getState(), STATE_MENU);
    EXPECT_EQ(manager.getDevice(), DEVICE_ARM);
}

// The Tirel's and the ARM's menus answer "MenuPingx" alike. Fresh, such an
// answer names the device whose own rate it came at, and none when that
// tells nothing; the runtime signature, which only one of them gives,
// names the unit once it is back in runtime.
TEST(ECUStateMgr, AnAnswerTwoDevicesShareNamesOnlyTheDeviceOfItsRate)
{
    const struct
    {
        const char* name;
        int device;
        int unitBaud;
        int portBaud;
        int named;
    } cases[] = {
        {"ARM at its own 9600", DEVICE_ARM, 9600, 9600, DEVICE_ARM},
        {"Tirel at its own 19200", DEVICE_TIREL, 19200, 19200, DEVICE_TIREL},
        // Off its own rate a unit answers at the other's: only runtime tells.
        {"ARM moved to 19200", DEVICE_ARM, 19200, 19200, DEVICE_TIREL},
    };
    for (const auto& c : cases) {
        SimLine line(c.device, STATE_MENU, c.portBaud, c.unitBaud);
        ECUStateMgr manager(line.port.get());
        EXPECT_EQ(manager.getState(), STATE_MENU) << c.name;
        EXPECT_EQ(manager.getDevice(), c.named) << c.name;
        line.unit.setState(STATE_RUNTIME);
        EXPECT_EQ(manager.getState(), STATE_RUNTIME) << c.name;
        EXPECT_EQ(manager.getDevice(), c.device) << c.name;
    }
}

TEST(ECUStateMgr, N3WalksTheShortestPaths)
{
    // At 19200 throughout, as after "ManmcB34": the rate does not matter here.
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    ECUStateMgr manager(line.port.get());
    using Change = std::tuple<std::string, int, int>;
    const struct
    {
        int target;
        std::vector<Change> changes;
    } steps[] = {
        {STATE_AIM, {Change{"Man", 12, 13}, Change{"Manmx5", 13, 15}}},
        {STATE_BOOT, {Change{"Manmx5", 15, 13}, Change{"Man" + GUARD, 13, 11}}},
        {STATE_MENU, {Change{"E", 11, 12}, Change{"Man", 12, 13}}},
        {STATE_RUNTIME, {Change{"mmbye", 13, 12}}},
        // One command from runtime: the unit takes "Man", then its menu the rest.
        {STATE_BOOT, {Change{"Man", 12, 13}, Change{"Man" + GUARD, 13, 11}}},
        {STATE_RUNTIME, {Change{"E", 11, 12}}},
    };
    for (const auto& s : steps) {
        line.unit.transcript().clear();
        EXPECT_EQ(manager.setState(s.target), s.target);
        EXPECT_EQ(line.unit.state(), s.target);
        EXPECT_EQ(changes(line.unit), s.changes) << "to " << s.target;
    }
    // The boot-loader entry from runtime went out once, as one command.
    line.unit.transcript().clear();
    manager.setState(STATE_BOOT);
    const std::string received = line.unit.transcript().joined(SimTranscript::RECEIVED);
    EXPECT_EQ(received.find("ManMan" + GUARD), received.rfind("ManMan" + GUARD));
    EXPECT_NE(received.find("ManMan" + GUARD), std::string::npos);
}

TEST(ECUStateMgr, TirelAndArmTransitions)
{
    using Change = std::tuple<std::string, int, int>;
    {
        SimLine line(DEVICE_TIREL, STATE_RUNTIME, 19200);
        ECUStateMgr manager(line.port.get());
        const struct
        {
            int target;
            int result;
            std::vector<Change> changes;
        } steps[] = {
            {STATE_BOOT, STATE_BOOT, {Change{"Man", 12, 13}, Change{"Man" + GUARD, 13, 11}}},
            {STATE_MENU, STATE_MENU, {Change{"E", 11, 12}, Change{"Man", 12, 13}}},
            {STATE_RUNTIME, STATE_RUNTIME, {Change{"mmbye", 13, 12}}},
            // The Tirel has no AIM state: the target comes back, nothing is sent.
            {STATE_AIM, STATE_AIM, {}},
        };
        for (const auto& s : steps) {
            line.unit.transcript().clear();
            EXPECT_EQ(manager.setState(s.target), s.result);
            EXPECT_EQ(changes(line.unit), s.changes) << "Tirel to " << s.target;
        }
        EXPECT_EQ(line.unit.state(), STATE_RUNTIME);
        EXPECT_EQ(manager.getDevice(), DEVICE_TIREL);
    }
    {
        SimLine line(DEVICE_ARM, STATE_RUNTIME, 19200, 19200);
        ECUStateMgr manager(line.port.get());
        LogCapture log;
        // No transition leads into the ARM unit's boot loader.
        EXPECT_EQ(manager.setState(STATE_BOOT), STATE_NONE);
        EXPECT_TRUE(changes(line.unit).empty());
        for (const std::string& command : line.unit.transcript().commands()) {
            EXPECT_EQ(command, "S") << "only probes reach the unit";
        }
        EXPECT_TRUE(log.contains("cannot reach"));

        EXPECT_EQ(manager.setState(STATE_MENU), STATE_MENU);
        EXPECT_EQ(changes(line.unit), (std::vector<Change>{{"Man", 12, 13}}));
        // It can only be left.
        line.unit.setState(STATE_BOOT);
        line.unit.transcript().clear();
        EXPECT_EQ(manager.setState(STATE_RUNTIME), STATE_RUNTIME);
        EXPECT_EQ(changes(line.unit), (std::vector<Change>{{"M", 11, 12}}));
    }
}

TEST(ECUStateMgr, EachStepIsTriedThreeTimes)
{
    SimLine line(DEVICE_N3, STATE_MENU, 19200, 19200);
    ECUStateMgr manager(line.port.get());
    const struct
    {
        int refused;
        int result;
        size_t changes;
    } cases[] = {{2, STATE_RUNTIME, 1}, {3, STATE_MENU, 0}};
    for (const auto& c : cases) {
        line.unit.setState(STATE_MENU);
        SimFaults faults;
        faults.refuseTransitions = c.refused;
        line.unit.setFaults(faults);
        line.unit.transcript().clear();
        EXPECT_EQ(manager.setState(STATE_RUNTIME), c.result) << c.refused;
        EXPECT_EQ(line.unit.transcript().entries(SimTranscript::REFUSED).size(), static_cast<size_t>(c.refused));
        EXPECT_EQ(line.unit.transcript().entries(SimTranscript::STATE).size(), c.changes) << c.refused;
        EXPECT_EQ(line.unit.state(), c.result);
    }
}

TEST(ECUStateMgr, ChangeStateEdges)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 9600);
    ECUStateMgr manager(line.port.get());
    EXPECT_EQ(manager.changeState(STATE_RUNTIME, STATE_RUNTIME), STATE_RUNTIME);
    EXPECT_EQ(manager.changeState(STATE_NONE, STATE_RUNTIME), STATE_NONE);
    EXPECT_EQ(manager.changeState(STATE_RUNTIME, STATE_NONE), STATE_NONE);
    EXPECT_EQ(manager.changeState(STATE_RUNTIME, 14), 14);
    EXPECT_EQ(manager.getBaud(), 9600);
    EXPECT_FALSE(line.port->isOpen()) << "none of these touches the line";
    EXPECT_TRUE(line.unit.transcript().entries().empty());
}

TEST(ECUStateMgr, SilentLineCosts30ProbesAndPostsOneEventEach)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 9600);
    SimFaults silent;
    silent.silent = true;
    line.unit.setFaults(silent);
    ECUStateMgr manager(line.port.get());
    EventLog events;
    ECUStateMgrEventDtor wrapper(&manager, &events);

    EXPECT_EQ(wrapper.getState(), STATE_NONE);
    EXPECT_EQ(wrapper.getDevice(), DEVICE_NONE);
    EXPECT_EQ(line.port->getBaud(), 19200);
    EXPECT_EQ(events.take(), (Events{{"state", 0}, {"device", -1}}));

    // Each device at the present rate, then 9600 and 19200: the AIM probe
    // listens, the others send "S", "mxc" and "S". Byte by byte, with the
    // rate of each probe group.
    std::string expectedBytes;
    std::vector<int> expectedRates;
    std::vector<bool> closesGroup;
    for (int present : {9600, 19200, 19200}) {
        for (int rate : {present, 9600, 19200}) {
            for (const std::string probe : {"S", "mxc", "S"}) {
                expectedBytes += probe;
                expectedRates.insert(expectedRates.end(), probe.size(), rate);
                closesGroup.insert(closesGroup.end(), probe.size(), false);
            }
            closesGroup.back() = true;
        }
    }
    std::string bytes;
    std::vector<int> rates;
    // The last probe's byte may still wait in the line when the unit is slow.
    waitFor([&] {
        bytes.clear();
        rates.clear();
        for (const auto& e : line.unit.transcript().entries(SimTranscript::DISCARDED)) {
            bytes += e.bytes;
            rates.insert(rates.end(), e.bytes.size(), e.baud);
        }
        return bytes.size() >= expectedBytes.size();
    });
    ASSERT_EQ(bytes, expectedBytes);
    // The simulated unit takes a byte's rate from the line when it reads the
    // byte. Held off the processor past a probe's time-out, it reads a
    // group's closing "S" after the program has moved on to the next rate.
    for (size_t i = 0; i < rates.size(); ++i) {
        const bool readLate = closesGroup[i] && i + 1 < rates.size() && rates[i] == expectedRates[i + 1];
        EXPECT_TRUE(rates[i] == expectedRates[i] || readLate)
            << "byte " << i << " at " << rates[i] << ", sent at " << expectedRates[i];
    }

    EXPECT_EQ(wrapper.getState(), STATE_NONE);
    EXPECT_TRUE(events.take().empty());
}

TEST(ECUStateMgr, WrapperPostsStateAndDeviceChanges)
{
    SimLine n3(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    ECUStateMgr manager(n3.port.get());
    EventLog events;
    ECUStateMgrEventDtor wrapper(&manager, &events);
    LogCapture log;

    const struct
    {
        int unitState;
        int result;
        Events posted;
    } steps[] = {
        {STATE_RUNTIME, STATE_RUNTIME, {{"state", 1}, {"device", 1}}},
        {STATE_RUNTIME, STATE_RUNTIME, {}},
        {STATE_BOOT, STATE_BOOT, {{"state", 2}}},
        {STATE_AIM, STATE_AIM, {{"state", 3}}},
        {STATE_MENU, STATE_MENU, {{"state", 1}}},
    };
    for (const auto& s : steps) {
        n3.unit.setState(s.unitState);
        EXPECT_EQ(wrapper.getState(), s.result);
        EXPECT_EQ(events.take(), s.posted) << "unit in " << s.unitState;
    }
    EXPECT_TRUE(log.contains("ECUStateMgrEventDtor::getState() send evt: ECU in boot mode!"));

    // Another unit on the port: a Tirel in the same state is a device change only.
    SimLine tirel(DEVICE_TIREL, STATE_MENU, 19200);
    n3.config.setPort(tirel.unit.deviceName());
    n3.port->close();
    EXPECT_EQ(wrapper.getState(), STATE_MENU);
    EXPECT_EQ(wrapper.getDevice(), DEVICE_TIREL);
    EXPECT_EQ(events.take(), (Events{{"device", 2}}));
    // Its graph is the current one now.
    EXPECT_EQ(wrapper.setState(STATE_BOOT), STATE_BOOT);
    EXPECT_EQ(tirel.unit.state(), STATE_BOOT);
    EXPECT_TRUE(events.take().empty()) << "transitions post nothing";
}

TEST(ECUStateMgr, PortFailurePostsOnePairOfErrorEvents)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 19200, 19200);
    line.config.setPort("/dev/orvex-no-such-tty");
    ECUStateMgr manager(line.port.get());
    EventLog events;
    ECUStateMgrEventDtor wrapper(&manager, &events);

    EXPECT_EQ(wrapper.getState(), STATE_NONE);
    EXPECT_EQ(events.take(), (Events{{"state", -1}, {"device", -1}}));
    EXPECT_EQ(wrapper.getState(), STATE_NONE);
    EXPECT_TRUE(events.take().empty());

    line.config.setPort(line.unit.deviceName());
    EXPECT_EQ(wrapper.getState(), STATE_RUNTIME);
    EXPECT_EQ(events.take(), (Events{{"state", 1}, {"device", 1}}));

    // Without the wrapper the error reaches the caller.
    line.config.setPort("/dev/orvex-no-such-tty");
    line.port->close();
    EXPECT_THROW(manager.setState(STATE_MENU), SerialException);
}

TEST(ECUStateMgr, SetEcuBaudMovesTheUnitAndComesBack)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, 9600);
    ECUStateMgr manager(line.port.get());
    const struct
    {
        int baud;
        const char* command;
    } cases[] = {{19200, "ManmcB34"}, {9600, "ManmcB68"}};
    for (const auto& c : cases) {
        line.unit.transcript().clear();
        manager.setEcuBaud(c.baud);
        EXPECT_EQ(line.unit.unitBaud(), c.baud);
        EXPECT_EQ(line.unit.state(), STATE_RUNTIME);
        EXPECT_EQ(manager.getCurrentState(), STATE_RUNTIME);
        EXPECT_EQ(line.port->getBaud(), c.baud);
        const auto commands = line.unit.transcript().commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), c.command), commands.end()) << c.command;
    }
}
