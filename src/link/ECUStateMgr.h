#pragma once

#include "link/ECUStateMgrBase.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CommunicationBase;
class EcuStateGraph;

// Detection over the devices and baud rates, and walks along a device's
// state graph, each step tried up to three times.
//
// A unit's identity decides what a firmware upload sends, so it is never
// taken from an answer that came too late to be read whole: when something
// answered but no probe of the known device matched, or another device's
// probe did, the known device is asked once more with time for a late
// answer before another is taken; when nothing matched though something
// answered, the state is unknown (-1) and the device stays. Only a line
// that stays silent forgets the device.
//
// Nor is a unit named from an answer another device gives the same way
// (the Tirel's and the ARM's menus): such an answer names the device whose
// own rate it came at, and with none or both of them the state is found
// but no device named, until a probe only one of them answers (its
// runtime signature) is seen.
class ECUStateMgr : public ECUStateMgrBase
{
public:
    // How late an answer may begin when the known device is asked again:
    // room for a USB adapter's latency and a busy PC.
    static constexpr unsigned LATE_ANSWER_MS = 250;

    // Builds every device's states and graph; no traffic.
    explicit ECUStateMgr(CommunicationBase* port);
    ~ECUStateMgr() override;

    int getCurrentState() override { return m_currentState; }
    int getDevice() override { return m_currentDevice; }
    int getState() override;
    int setState(int target) override;
    int changeState(int from, int to) override;
    const std::vector<ECUStateBase*>* getDeviceStates(int device) override;
    void setEcuBaud(int baud) override;
    int getBaud() override;

private:
    // guard: the six characters after the boot-loader entry commands.
    void buildN3Graph(const wxString& guard);
    void buildTirelGraph(const wxString& guard);
    void buildArmGraph();
    void addDevice(int device, std::vector<ECUStateBase*> states);

    // The first state whose probe is answered, each answer allowed to
    // begin lateMs late.
    int detectState(const std::vector<ECUStateBase*>& states, unsigned lateMs = 0);
    // At the port's rate, then at each rate of the list; the rates at
    // which something answered but no state did go into heard.
    int detectOnDevice(const std::vector<ECUStateBase*>& states, std::set<int>& heard);
    // The states once more at each of the rates, with time for a late answer.
    int detectPatiently(const std::vector<ECUStateBase*>& states, const std::set<int>& rates);
    int walkPath(const std::vector<ECUStateBase*>& path);
    // The device that answered state's probe on device's list at baud: device
    // itself when no other device's state shares probe and answer, else the
    // one sharer whose state talks at baud, else none.
    int nameDevice(int device, int state, int baud);
    // Makes the found device and state current (device none: the graph
    // stays); returns state.
    int adopt(int device, int state);

    CommunicationBase* m_port;
    std::map<int, std::vector<ECUStateBase*>> m_stateLists;
    EcuStateGraph* m_currentGraph = nullptr;
    std::map<int, std::unique_ptr<EcuStateGraph>> m_graphs;
    std::vector<int> m_bauds{9600, 19200};
    int m_currentDevice = -1;
    int m_currentState = -1;
};
