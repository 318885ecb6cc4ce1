#pragma once

#include "link/ECUStateMgrBase.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class CommunicationBase;
class EcuStateGraph;

// Detection over the devices and baud rates, and walks along a device's
// state graph, each step tried up to three times.
class ECUStateMgr : public ECUStateMgrBase
{
public:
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

    int detectState(const std::vector<ECUStateBase*>& states);
    int detectOnDevice(const std::vector<ECUStateBase*>& states);
    int walkPath(const std::vector<ECUStateBase*>& path);

    CommunicationBase* m_port;
    std::map<int, std::vector<ECUStateBase*>> m_stateLists;
    EcuStateGraph* m_currentGraph = nullptr;
    std::map<int, std::unique_ptr<EcuStateGraph>> m_graphs;
    std::vector<int> m_bauds{9600, 19200};
    int m_currentDevice = -1;
    int m_currentState = -1;
};
