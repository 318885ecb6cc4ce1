/*
 * Finds which device and firmware state answers on the port by trying the states' probes at one
 * baud rate after another, and moves the unit between states by sending transition commands.
 * getState settles the current device, state and graph; setState detects first and hands over to
 * changeState, which asks the graph for a path, and walkPath detects again after each command. A
 * detection therefore makes traffic and may leave the port at another rate. The state lists own
 * the states; the graphs point to the same objects.
 */
#include "link/ECUStateMgr.h"

#include "base/Logger.h"
#include "link/BootGuardCode.h"
#include "link/CommunicationBase.h"
#include "link/ECUState.h"
#include "link/ECUStateAIM.h"
#include "link/EcuStateGraph.h"

namespace {

// Counts the first attempt too, so a command is sent at most three times per step.
constexpr int TRANSITION_TRIES = 3;

// Each name brings its own leading space, which is why the log format has none after "path:".
wxString pathText(const std::vector<ECUStateBase*>& path)
{
    wxString text;
    for (const ECUStateBase* s : path) {
        text += " " + s->getName();
    }
    return text;
}

} // namespace

ECUStateMgr::ECUStateMgr(CommunicationBase* port) : m_port(port)
{
    // One read of the setting: a bad one is reported once.
    const wxString guard = BootGuardCode::get();
    buildN3Graph(guard);
    buildTirelGraph(guard);
    buildArmGraph();
    // The N3 graph stands in until a device is found, so m_currentGraph is not null even while the
    // device is DEVICE_NONE.
    m_currentGraph = m_graphs[DEVICE_N3].get();
}

ECUStateMgr::~ECUStateMgr()
{
    // Each state is in exactly one list, so it is deleted once; the graphs hold only further
    // pointers to it.
    for (auto& entry : m_stateLists) {
        for (ECUStateBase* s : entry.second) {
            delete s;
        }
    }
}

// The order of states is the order of detection. The list is moved away last, after the graph has
// been filled from it.
void ECUStateMgr::addDevice(int device, std::vector<ECUStateBase*> states)
{
    auto graph = std::make_unique<EcuStateGraph>();
    for (ECUStateBase* s : states) {
        graph->addState(s);
    }
    m_graphs[device] = std::move(graph);
    m_stateLists[device] = std::move(states);
}

// AIM stands first because its check only listens. Runtime and boot get the same probe "S" and are
// told apart by the reply alone. Runtime has no direct command to AIM, so that way leads through
// the menu.
void ECUStateMgr::buildN3Graph(const wxString& guard)
{
    auto* aim = new ECUStateAIM(m_port, 9600);
    aim->addBaud(19200);
    aim->addTransition(STATE_MENU, "Manmx5");
    auto* runtime = new ECUState(STATE_RUNTIME, "Megatune", m_port, "S", "QUOR Lumaplex n3", 9600);
    runtime->addTransition(STATE_MENU, "Man");
    runtime->addTransition(STATE_BOOT, "ManMan" + guard);
    auto* menu = new ECUState(STATE_MENU, "Man", m_port, "mxc", "Yes, menu and comm worx", 9600);
    menu->addTransition(STATE_RUNTIME, "mmbye");
    menu->addTransition(STATE_BOOT, "Man" + guard);
    menu->addTransition(STATE_AIM, "Manmx5");
    auto* boot = new ECUState(STATE_BOOT, "Boot", m_port, "S", "AVREFI1", 19200);
    boot->addTransition(STATE_RUNTIME, "E");
    addDevice(DEVICE_N3, {aim, runtime, menu, boot});
}

void ECUStateMgr::buildTirelGraph(const wxString& guard)
{
    auto* runtime = new ECUState(STATE_RUNTIME, "Megatune", m_port, "S", "QUOR Tirel WBO2 v", 19200);
    runtime->addTransition(STATE_MENU, "Man");
    runtime->addTransition(STATE_BOOT, "ManMan" + guard);
    // Same probe and reply as the ARM's menu; only the rate, 19200 here and 9600 there, lets
    // nameDevice tell them apart.
    auto* menu = new ECUState(STATE_MENU, "Man", m_port, "mxc", "MenuPingx", 19200);
    menu->addTransition(STATE_RUNTIME, "mmbye");
    menu->addTransition(STATE_BOOT, "Man" + guard);
    auto* boot = new ECUState(STATE_BOOT, "Boot", m_port, "S", "AVR2", 19200);
    boot->addTransition(STATE_RUNTIME, "E");
    addDevice(DEVICE_TIREL, {runtime, menu, boot});
}

void ECUStateMgr::buildArmGraph()
{
    // No command leads into the ARM unit's boot loader; it can only be left.
    auto* runtime = new ECUState(STATE_RUNTIME, "Megatune", m_port, "S", "QUOR Tamrisel n3", 9600);
    runtime->addTransition(STATE_MENU, "Man");
    auto* menu = new ECUState(STATE_MENU, "Man", m_port, "mxc", "MenuPingx", 9600);
    menu->addTransition(STATE_RUNTIME, "mmbye");
    // With no transition into it, changeState from runtime or menu to boot finds no path and
    // returns STATE_NONE.
    auto* boot = new ECUState(STATE_BOOT, "Boot", m_port, "S", "ARMEFI1", 19200);
    boot->addTransition(STATE_RUNTIME, "M");
    addDevice(DEVICE_ARM, {runtime, menu, boot});
}

const std::vector<ECUStateBase*>* ECUStateMgr::getDeviceStates(int device)
{
    // find leaves the map alone; [] would add an empty list for an unknown device, and getState
    // would then walk over it.
    const auto it = m_stateLists.find(device);
    return it == m_stateLists.end() ? nullptr : &it->second;
}

int ECUStateMgr::detectState(const std::vector<ECUStateBase*>& states, unsigned lateMs)
{
    for (ECUStateBase* s : states) {
        if (s->isActive(lateMs)) {
            return s->getId();
        }
    }
    return STATE_NONE;
}

// The port's present rate goes first because a unit already found usually still answers there. On
// success the port stays at the rate that answered; on failure it is left at the last rate of the
// list. A port at 9600 is tried at 9600, 9600 and 19200; heard is a set, so the repeat adds
// nothing.
int ECUStateMgr::detectOnDevice(const std::vector<ECUStateBase*>& states, std::set<int>& heard)
{
    const auto detectHere = [&] {
        const uint64_t before = m_port->bytesReceived();
        const int state = detectState(states);
        // The byte count tells a silent line from one where something came in that matched no
        // reply.
        if (state == STATE_NONE && m_port->bytesReceived() != before) {
            heard.insert(m_port->getBaud());
        }
        return state;
    };
    int state = detectHere();
    if (state != STATE_NONE) {
        return state;
    }
    for (int baud : m_bauds) {
        m_port->setBaud(baud);
        state = detectHere();
        if (state != STATE_NONE) {
            return state;
        }
    }
    return STATE_NONE;
}

// Slow, as each rate costs a drain and every probe may wait longer, so it gets only rates where
// something was heard or matched. On success the port stays at the matching rate.
int ECUStateMgr::detectPatiently(const std::vector<ECUStateBase*>& states, const std::set<int>& rates)
{
    for (int baud : rates) {
        m_port->setBaud(baud);
        // Answers later still to the probes before must not pass for the
        // answers to these.
        m_port->drainInput(LATE_ANSWER_MS);
        const int state = detectState(states, LATE_ANSWER_MS);
        if (state != STATE_NONE) {
            return state;
        }
    }
    return STATE_NONE;
}

// Asks the known device first, promptly and then patiently, then the other devices, and last, if
// something was heard but nothing matched, asks patiently where it was heard. A match for the
// known device returns early and leaves device and graph as they are; other matches go through
// adopt.
int ECUStateMgr::getState()
{
    std::set<int> heard;
    const bool known = m_currentDevice != DEVICE_NONE;
    if (known) {
        const std::vector<ECUStateBase*>& states = m_stateLists[m_currentDevice];
        int state = detectOnDevice(states, heard);
        if (state == STATE_NONE && !heard.empty()) {
            // Something answered, but too late to be read whole: asked
            // again where it answered, with time for a late answer.
            Logger::log(Logger::MESSAGE, "ECUStateMgr::getState() no prompt answer from %s, asking again with time",
                        ECUState::getDeviceName(m_currentDevice));
            state = detectPatiently(states, heard);
        }
        if (state != STATE_NONE) {
            m_currentState = state;
            return state;
        }
    }
    // Taken before the other devices are probed, because they add to the same set and it would no
    // longer show whether the known device had its patient round.
    const bool askedAgain = !heard.empty();
    int otherDevice = DEVICE_NONE;
    int otherState = STATE_NONE;
    for (auto& entry : m_stateLists) {
        // With no known device the code is -1, which is no key of the map, so no device is
        // skipped.
        if (entry.first == m_currentDevice) {
            continue;
        }
        otherState = detectOnDevice(entry.second, heard);
        if (otherState != STATE_NONE) {
            otherDevice = entry.first;
            break;
        }
    }
    if (otherDevice != DEVICE_NONE) {
        const int otherBaud = m_port->getBaud();
        // May change the device or turn it into DEVICE_NONE; the state found is kept either way.
        otherDevice = nameDevice(otherDevice, otherState, otherBaud);
        // The ARM's and the Tirel's menus answer alike, and a known unit
        // whose answers came late looks silent: it is asked once more
        // where the other answered before it is given up.
        if (known && !askedAgain) {
            const int state = detectPatiently(m_stateLists[m_currentDevice], {otherBaud});
            if (state != STATE_NONE) {
                m_currentState = state;
                return state;
            }
            m_port->setBaud(otherBaud);
        }
        return adopt(otherDevice, otherState);
    }
    if (!heard.empty() && !askedAgain) {
        // Something answered, none in time (a late answer may come while
        // another rate is tried, and is lost): the known device, or with
        // none each in turn, is asked again where something answered, with
        // time for a late answer.
        for (auto& entry : m_stateLists) {
            if (known && entry.first != m_currentDevice) {
                continue;
            }
            const int state = detectPatiently(entry.second, heard);
            if (state != STATE_NONE) {
                return adopt(known ? entry.first : nameDevice(entry.first, state, m_port->getBaud()), state);
            }
        }
    }
    m_currentState = STATE_NONE;
    // Nothing at all was received, so the unit may have been unplugged or swapped, and the next
    // detection starts with no device assumed.
    if (heard.empty()) {
        m_currentDevice = DEVICE_NONE;
    } else if (known) {
        Logger::log(Logger::WARNING, "ECUStateMgr::getState() %s answers, but in no state it knows: state unknown",
                    ECUState::getDeviceName(m_currentDevice));
    }
    return STATE_NONE;
}

// Example: "MenuPingx" at 9600 is found on the Tirel's list, which comes before the ARM's. Both
// devices share the menu probe and reply, but only the ARM's menu has 9600 as its own rate, so the
// ARM is named. At 19200 it is the Tirel, at a third rate neither.
int ECUStateMgr::nameDevice(int device, int state, int baud)
{
    const auto find = [this](int d, int id) -> const ECUState* {
        for (ECUStateBase* s : m_stateLists[d]) {
            if (s->getId() == id) {
                return dynamic_cast<const ECUState*>(s);
            }
        }
        return nullptr;
    };
    const ECUState* answered = find(device, state);
    // An AIM state is no ECUState and has no probe to compare, so the device stands as found.
    if (answered == nullptr) {
        return device;
    }
    std::vector<int> sharers;
    for (auto& entry : m_stateLists) {
        for (ECUStateBase* s : entry.second) {
            const auto* other = dynamic_cast<const ECUState*>(s);
            if (other != nullptr && other->getProbe() == answered->getProbe() &&
                other->getReply() == answered->getReply()) {
                sharers.push_back(entry.first);
            }
        }
    }
    // The answering state matches itself, so a single entry means that no other device shares the
    // answer.
    if (sharers.size() < 2) {
        return device;
    }
    int named = DEVICE_NONE;
    int atRate = 0;
    for (int d : sharers) {
        // Looks the sharer up by the same state code, so states with a shared answer must carry
        // the same code on each device.
        if (find(d, state) != nullptr && find(d, state)->getBaud() == baud) {
            named = d;
            ++atRate;
        }
    }
    if (atRate == 1) {
        return named;
    }
    Logger::log(Logger::MESSAGE, "ECUStateMgr::getState() %s answers as more than one device does: no device named",
                ECUState::getStateName(state));
    return DEVICE_NONE;
}

int ECUStateMgr::adopt(int device, int state)
{
    m_currentDevice = device;
    if (device != DEVICE_NONE) {
        m_currentGraph = m_graphs[device].get();
    }
    m_currentState = state;
    return state;
}

// When the detection finds nothing, changeState returns STATE_NONE and no command is sent.
int ECUStateMgr::setState(int target)
{
    return changeState(getState(), target);
}

// Takes from as given, without a detection before the first command; the result is the state
// detected after the last one.
int ECUStateMgr::changeState(int from, int to)
{
    if (from == STATE_NONE || to == STATE_NONE) {
        return STATE_NONE;
    }
    if (from == to) {
        return to;
    }
    if (!m_currentGraph->hasState(from) || !m_currentGraph->hasState(to)) {
        return to;
    }
    // A copy: the detections of the walk may make another device's graph current.
    const std::vector<ECUStateBase*> path = m_currentGraph->findPath(from, to);
    if (path.size() < 2) {
        Logger::log(Logger::WARNING, "ECUStateMgr::changeState() %s cannot reach %s",
                    ECUState::getStateName(from), ECUState::getStateName(to));
        return STATE_NONE;
    }
    Logger::log(Logger::MESSAGE, "ECUStateMgr::changeState() path:%s", pathText(path));
    return walkPath(path);
}

// From the N3's boot to AIM the path is boot, runtime, menu, AIM: "E", "Man" and "Manmx5" are sent
// in turn, each confirmed by a detection before the next.
int ECUStateMgr::walkPath(const std::vector<ECUStateBase*>& path)
{
    int detected = STATE_NONE;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        ECUStateBase* from = path[i];
        const int next = path[i + 1]->getId();
        for (int attempt = 0; attempt < TRANSITION_TRIES; ++attempt) {
            from->sendTransition(next);
            detected = getState();
            if (detected == next) {
                break;
            }
        }
        if (detected != next) {
            Logger::log(Logger::WARNING, "ECUStateMgr::walkPath() %s did not take, unit in %s",
                        ECUState::getStateName(next), ECUState::getStateName(detected));
            // The rest of the path is dropped, since its commands belong to states the unit has
            // not reached.
            return detected;
        }
    }
    return detected;
}

void ECUStateMgr::setEcuBaud(int baud)
{
    const int state = getState();
    setState(STATE_MENU);
    if (baud == 9600) {
        m_port->send("ManmcB68");
    } else if (baud == 19200) {
        m_port->sendCommand("ManmcB34");
    }
    setState(state);
}

// The port's present rate, which the last detection may have changed.
int ECUStateMgr::getBaud()
{
    return m_port->getBaud();
}
