#pragma once

#include "description/ConditionMap.h"

#include <wx/event.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class DeviceEvent;
class ECUStateMgr;
class ECUStateMgrBase;
class EcuPruducerThread;
class FileProducerThread;
class GPSData;
class GPSProducerThread;
class GUIConsumerThread;
class MTConfigData;
class QuorProtocol;
class RTDataInputRingBufferEcu;
class RTDataInputRingBufferRawFile;
class RTDataInputRingBufferSyncGPS;
class RTDataInputRingBufferSyncNone;
class RTDataMgrFacade;
class RTDataRawLogger;
class RingBuffer;
class STDataIOFile;
class STDataION3;
class STDataIONone;
class STDataMgrFacade;
class STDataModelSerial;
class SerialPortHandler;
class SyncObj;

// Builds the running system and is the switchboard the windows use: it
// owns the protocol stack, the real-time module (data manager, rings,
// inputs, raw logger), the GPS module and the worker threads, and it is the
// hub of the application events (state, device, communication, logging,
// input and GPS events arrive here; windows connect their handlers to it).
// Its own DeviceEvent handler switches the input and the tuning pages'
// store when the detected device changes; it never takes the unit online.
//
// The ECU port has one user at a time: the ECU producer, or the holder of
// the port's lease (EcuPortLease), during whose hold nothing enables the
// producer. The switches run on the GUI thread; setECUOnline and the lease
// may also be taken on a worker (the "S" flood).
class QuorDeskController : public wxEvtHandler
{
public:
    // Ports null: the process-wide ones (SerialHelper). Not owned.
    explicit QuorDeskController(SerialPortHandler* ecuPort = nullptr, SerialPortHandler* gpsPort = nullptr);
    // Shuts down first.
    ~QuorDeskController() override;

    // Builds everything and starts the workers. Null switches: the
    // description's defaults.
    void init(ConditionMap* switches);
    void initQuorProtocol();
    void initMTConfig(ConditionMap* switches);
    void initRTModule();
    void initSTModule();
    void initGPSModule();
    void initThreads();
    // Stops and joins the workers, closes the logs and the ports. Called
    // by the destructor; later calls do nothing.
    void shutdown();

    QuorProtocol* getQuorProtocol();
    // The state manager that posts state and device events (the protocol's).
    ECUStateMgrBase* getECUStateMgr() const;
    RTDataMgrFacade* getRTDataMgr() const { return m_rtDataMgr.get(); }
    STDataMgrFacade* getSTDataMgr() const { return m_stDataMgr.get(); }
    STDataModelSerial* getSTDataModel() const { return m_stModel.get(); }
    MTConfigData* getMTConfigData() const { return m_mtConfig; }
    RTDataRawLogger* getRawLogger() const { return m_rawLogger.get(); }
    SerialPortHandler* getEcuPort() const { return m_ecuPort; }
    SerialPortHandler* getGpsPort() const { return m_gpsPort; }
    RTDataInputRingBufferEcu* getEcuInput() const { return m_ecuInput; }
    RTDataInputRingBufferRawFile* getRawFileInput() const { return m_rawFileInput; }
    RTDataInputRingBufferSyncGPS* getGpsInput() const { return m_gpsInput.get(); }
    EcuPruducerThread* getEcuThread() const { return m_ecuThread.get(); }
    FileProducerThread* getFileThread() const { return m_fileThread.get(); }
    GPSProducerThread* getGpsThread() const { return m_gpsThread.get(); }
    int getSlotCount() const;

    // Going offline always waits for the ECU producer's park, then closes
    // the port; the pass in progress gives up at its next wait on the line,
    // so the wait is short whatever the unit does. While another user holds
    // the port's lease, going offline is only recorded (the port stays the
    // holder's, and the release leaves the unit offline) and going online
    // is refused (nothing changes).
    void setECUOnline(bool online, bool waitForPark);
    bool isECUOnline() const;

    void selectNoInput();
    // The tuner's choice of the ECU input: it also takes the unit online.
    void selectEcuInput();
    // The ECU input as the windows follow the unit (a state or device
    // event): the unit stays online or offline as the tuner last chose.
    void followEcuInput();
    // 0, or the header parse's negative result (nothing switched then).
    int selectRawFileInput(const wxString& path);
    void setFilePlaying(bool playing);
    bool isFilePlaying() const;

    void setGPSOnline(bool online);
    bool isGPSOnline() const;

    void setRawLogging(bool on);
    bool isRawLogging() const;

    int getInputType() const { return m_inputType; }

    // The ECU port's lease (EcuPortLease takes and gives it). acquire waits
    // for another holder (timeoutMs < 0: as long as it takes), then parks
    // the ECU producer; false when the wait timed out. release brings the
    // unit online only when online is asked, it was online at acquire and
    // no offline request came meanwhile; otherwise it closes the port.
    bool acquireEcuPort(const wxString& holder, int timeoutMs);
    void releaseEcuPort(bool online);
    bool isEcuPortLeased() const;
    wxString getEcuPortHolder() const;

    void OnDeviceEvent(DeviceEvent& event);

    // The payloads of the last link events handled, as the windows that
    // follow them show the links: a window that opens later starts from
    // them. Before any event the links count as open, with no unit, state
    // 0 and GPS state 0.
    int getLastEcuState() const { return m_lastEcuState; }
    int getLastDevice() const { return m_lastDevice; }
    int getLastEcuComm() const { return m_lastEcuComm; }
    int getLastGpsState() const { return m_lastGpsState; }
    int getLastGpsComm() const { return m_lastGpsComm; }

private:
    template <class Event>
    void queue(int value);
    // OnDeviceEvent's switch of the input for a device.
    void applyDevice(int device);
    // The ECU input becomes the current one; the producer is left as it is.
    void switchToEcuInput();
    // Enables the ECU producer unless the port is leased; true when enabled.
    bool enableEcuThread();
    // Disables the ECU producer and waits for its park, ending the pass in
    // progress at its next wait on the line.
    void parkEcuThread();
    // After a switch: closes the port when offline, queues the link event
    // and applies a device found during a lease.
    void finishSwitch();
    // Whether init has built what the switches use; if not, logs one
    // warning line naming the caller, which then switches nothing.
    bool isBuilt(const wxString& caller) const;

    SerialPortHandler* m_ecuPort;
    SerialPortHandler* m_gpsPort;
    MTConfigData* m_mtConfig = nullptr;

    // Declared in the order they may be destroyed in reverse: the inputs
    // (owned by the manager) use the rings, the protocol and the logger.
    std::unique_ptr<GPSData> m_gpsData;
    std::unique_ptr<ECUStateMgr> m_stateMgr;
    std::unique_ptr<QuorProtocol> m_protocol;
    std::unique_ptr<RingBuffer> m_ecuRing;
    std::unique_ptr<RingBuffer> m_fileRing;
    std::unique_ptr<SyncObj> m_rtSync;
    std::unique_ptr<RTDataRawLogger> m_rawLogger;
    std::unique_ptr<RTDataMgrFacade> m_rtDataMgr;
    RTDataInputRingBufferEcu* m_ecuInput = nullptr;
    RTDataInputRingBufferRawFile* m_rawFileInput = nullptr;
    RTDataInputRingBufferSyncNone* m_noneInput = nullptr;
    std::unique_ptr<RingBuffer> m_gpsRing;
    std::unique_ptr<SyncObj> m_gpsSync;
    std::unique_ptr<RTDataInputRingBufferSyncGPS> m_gpsInput;
    std::unique_ptr<STDataModelSerial> m_stModel;
    std::unique_ptr<STDataIOFile> m_stFileIO;
    std::unique_ptr<STDataION3> m_stUnitIO;
    std::unique_ptr<STDataIONone> m_stNoneIO;
    std::unique_ptr<STDataMgrFacade> m_stDataMgr;

    std::unique_ptr<GUIConsumerThread> m_guiThread;
    std::unique_ptr<EcuPruducerThread> m_ecuThread;
    std::unique_ptr<FileProducerThread> m_fileThread;
    std::unique_ptr<GPSProducerThread> m_gpsThread;

    // The tuning-data manager's pass, run by the ECU producer between
    // frames; set before the threads start.
    std::function<void()> m_tuningPass;

    int m_inputType = 0;
    bool m_shutDown = false;
    // GUI thread.
    int m_lastEcuState = 0;
    int m_lastDevice = -1;
    int m_lastEcuComm = 1;
    int m_lastGpsState = 0;
    int m_lastGpsComm = 1;

    // The lease: who holds the ECU port, and the device a DeviceEvent
    // reported meanwhile (applied when the unit goes online again).
    mutable std::mutex m_leaseMutex;
    std::condition_variable m_leaseCondition;
    wxString m_leaseHolder;
    // Online at acquire and no offline request since: the release may
    // bring the unit back.
    bool m_onlineBeforeLease = true;
    bool m_devicePending = false;
    int m_pendingDevice = -1;
};
