#include "core/QuorDeskController.h"

#include "base/ConfigHelper.h"
#include "base/DeviceEvent.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/ECULogEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/Logger.h"
#include "base/SelectInputEvent.h"
#include "core/EcuPruducerThread.h"
#include "core/FileProducerThread.h"
#include "core/GPSData.h"
#include "core/GPSProducerThread.h"
#include "core/GUIConsumerThread.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/RTDataInputRingBufferRawFile.h"
#include "core/RTDataInputRingBufferSyncGPS.h"
#include "core/RTDataInputRingBufferSyncNone.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataRawLogger.h"
#include "core/RTDataRawInputBase.h"
#include "core/RingBuffer.h"
#include "core/STDataIOFile.h"
#include "core/STDataION3.h"
#include "core/STDataIONone.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "core/SyncObj.h"
#include "description/MTConfigHelper.h"
#include "description/QuorFlagConfigHelper.h"
#include "link/ECUStateMgr.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "link/SerialHelper.h"
#include "link/SerialPortHandler.h"

#include <wx/config.h>

#include <chrono>

namespace {

constexpr int DEFAULT_SLOTS = 4;
constexpr int GPS_SLOTS = 256;
constexpr int GPS_SLOT_SIZE = 16;

// Ids of the tuning-data manager's back ends.
constexpr unsigned ST_IO_UNIT = 0;
constexpr unsigned ST_IO_FILES = 1;
constexpr unsigned ST_IO_NONE = 2;

} // namespace

QuorDeskController::QuorDeskController(SerialPortHandler* ecuPort, SerialPortHandler* gpsPort)
    : m_ecuPort(ecuPort), m_gpsPort(gpsPort), m_gpsData(std::make_unique<GPSData>(GPSData::RECORD_LENGTH))
{
    Bind(wxEVT_DEVICE_EVENT, &QuorDeskController::OnDeviceEvent, this);
    // The link events' payloads, as the windows that follow them see them.
    const auto keep = [](int& into) {
        return [&into](auto& event) {
            into = event.getValue();
            event.Skip();
        };
    };
    Bind(wxEVT_ECU_EVENT, keep(m_lastEcuState));
    Bind(wxEVT_ECU_COMM_EVENT, keep(m_lastEcuComm));
    Bind(wxEVT_GPS_EVENT, keep(m_lastGpsState));
    Bind(wxEVT_GPS_COMM_EVENT, keep(m_lastGpsComm));
}

QuorDeskController::~QuorDeskController()
{
    shutdown();
}

void QuorDeskController::init(ConditionMap* switches)
{
    initQuorProtocol();
    initMTConfig(switches);
    QuorFlagConfigHelper::load();
    initRTModule();
    initSTModule();
    initGPSModule();
    initThreads();
}

void QuorDeskController::initQuorProtocol()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initQuorProtocol() START");
    if (m_ecuPort == nullptr) {
        m_ecuPort = SerialHelper::getEcuPortHandler();
    }
    m_stateMgr = std::make_unique<ECUStateMgr>(m_ecuPort);
    // The protocol owns the dispatcher; the state manager stays ours.
    m_protocol = std::make_unique<QuorProtocol>(m_ecuPort, new ECUStateMgrEventDtor(m_stateMgr.get(), this));
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initQuorProtocol() END");
}

void QuorDeskController::initMTConfig(ConditionMap* switches)
{
    MTConfigHelper::parseMTConfigData(switches, nullptr);
    m_mtConfig = MTConfigHelper::getMTConfigData();
}

void QuorDeskController::initRTModule()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initRTModule()");
    m_rtDataMgr = std::make_unique<RTDataMgrFacade>();
    long slots = DEFAULT_SLOTS;
    if (wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::MAIN)) {
        config->SetPath("/");
        slots = config->ReadLong("SerialBufferSize", DEFAULT_SLOTS);
    }
    int count = static_cast<unsigned char>(slots & 0xFF);
    if (count < 2) {
        count = 2;
    }
    m_ecuRing = std::make_unique<RingBuffer>(count, RTDataRawInputBase::RECORD_SIZE);
    m_fileRing = std::make_unique<RingBuffer>(count, RTDataRawInputBase::RECORD_SIZE);
    m_rtSync = std::make_unique<SyncObj>();
    m_rawLogger = std::make_unique<RTDataRawLogger>(m_gpsData.get());
    m_noneInput = new RTDataInputRingBufferSyncNone(m_fileRing.get(), m_mtConfig, m_rtSync.get());
    m_ecuInput = new RTDataInputRingBufferEcu(m_ecuRing.get(), m_mtConfig, m_rtSync.get(), m_protocol.get(),
                                              m_rawLogger.get(), m_gpsData.get());
    m_rawFileInput = new RTDataInputRingBufferRawFile(m_fileRing.get(), m_mtConfig, m_rtSync.get());
    m_rtDataMgr->addInput(m_ecuInput);
    m_rtDataMgr->addInput(m_rawFileInput);
    m_rtDataMgr->addInput(m_noneInput);
    m_rtDataMgr->selectInput(INPUT_TYPE_NONE);
}

void QuorDeskController::initSTModule()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initSTModule()");
    m_stModel = std::make_unique<STDataModelSerial>(m_mtConfig);
    wxArrayString files;
    files.Add("config.txt");
    files.Add("tables.txt");
    m_stFileIO = std::make_unique<STDataIOFile>(m_mtConfig, files);
    m_stUnitIO = std::make_unique<STDataION3>(m_mtConfig, m_protocol.get());
    m_stNoneIO = std::make_unique<STDataIONone>(m_mtConfig);
    m_stDataMgr = std::make_unique<STDataMgrFacade>();
    m_stDataMgr->setModel(m_stModel.get());
    m_stDataMgr->addIO(ST_IO_FILES, m_stFileIO.get());
    m_stDataMgr->addIO(ST_IO_UNIT, m_stUnitIO.get());
    m_stDataMgr->addIO(ST_IO_NONE, m_stNoneIO.get());
    m_stDataMgr->selectIO(ST_IO_FILES);
    // Taking the unit offline ends a pass at its next page or attempt.
    m_stDataMgr->setStopCheck(
        [this] { return !m_ecuThread || !m_ecuThread->isEnabled() || m_ecuThread->isStopRequested(); });
    // Only after a whole runtime frame (the producer's own condition).
    m_tuningPass = [this] { m_stDataMgr->process(); };
    m_stFileIO->setMap();
    m_stFileIO->readAll();
}

void QuorDeskController::initGPSModule()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initGPSModule()");
    m_gpsRing = std::make_unique<RingBuffer>(GPS_SLOTS, GPS_SLOT_SIZE);
    if (m_gpsPort == nullptr) {
        m_gpsPort = SerialHelper::getGpsPortHandler();
    }
    m_gpsSync = std::make_unique<SyncObj>();
    m_gpsInput = std::make_unique<RTDataInputRingBufferSyncGPS>(m_gpsRing.get(), m_mtConfig, m_gpsSync.get(),
                                                                m_gpsPort, m_gpsData.get(), m_rawLogger.get());
}

void QuorDeskController::initThreads()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::initThreads()");
    m_guiThread = std::make_unique<GUIConsumerThread>(m_rtDataMgr.get());
    if (!m_guiThread->run()) {
        Logger::logText(Logger::ERROR, "Can't create gui thread!");
    }
    m_ecuThread = std::make_unique<EcuPruducerThread>(m_rtDataMgr.get());
    m_ecuThread->setTuningPass(m_tuningPass);
    Logger::log(Logger::MESSAGE, "m_ecuThread=%p", static_cast<void*>(m_ecuThread.get()));
    if (!m_ecuThread->run()) {
        Logger::logText(Logger::ERROR, "Can't create ecu writer thread!");
    }
    m_fileThread = std::make_unique<FileProducerThread>(m_rtDataMgr.get());
    if (!m_fileThread->run()) {
        Logger::logText(Logger::ERROR, "Can't create file writer thread!");
    }
    m_gpsThread = std::make_unique<GPSProducerThread>(m_gpsInput.get(), this);
    if (!m_gpsThread->run()) {
        Logger::logText(Logger::ERROR, "Can't create gps thread!");
    }
}

void QuorDeskController::shutdown()
{
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    Logger::logText(Logger::MESSAGE, "QuorDeskController::shutdown() START");
    ThreadBase* workers[] = {m_guiThread.get(), m_ecuThread.get(), m_fileThread.get(), m_gpsThread.get()};
    for (ThreadBase* w : workers) {
        if (w != nullptr) {
            w->requestStop();
        }
    }
    // The consumer and the replay may wait inside a ring.
    if (m_rtSync) {
        m_rtSync->stopWaits();
    }
    if (m_gpsSync) {
        m_gpsSync->stopWaits();
    }
    for (ThreadBase* w : workers) {
        if (w != nullptr) {
            w->stop();
        }
    }
    if (m_rawLogger) {
        m_rawLogger->close();
    }
    if (m_gpsInput) {
        m_gpsInput->closeRawLog();
    }
    if (m_protocol) {
        m_protocol->close();
    }
    if (m_gpsPort != nullptr) {
        m_gpsPort->close();
    }
    Logger::logText(Logger::MESSAGE, "QuorDeskController::shutdown() END");
}

QuorProtocol* QuorDeskController::getQuorProtocol()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::getQuorProtocol() START");
    return m_protocol.get();
}

ECUStateMgrBase* QuorDeskController::getECUStateMgr() const
{
    return m_protocol ? m_protocol->getStateMgr() : nullptr;
}

int QuorDeskController::getSlotCount() const
{
    return m_ecuRing ? m_ecuRing->getSlotCount() : 0;
}

template <class Event>
void QuorDeskController::queue(int value)
{
    Event::post(this, value);
}

// --- the ECU port and its lease ---------------------------------------------

bool QuorDeskController::isBuilt(const wxString& caller) const
{
    // The switches may be reached before init (device events, windows
    // wired to a controller built in part): they need all of it.
    if (m_protocol && m_rtDataMgr && m_rawLogger && m_rawFileInput && m_gpsInput && m_gpsPort != nullptr &&
        m_ecuThread && m_fileThread && m_gpsThread) {
        return true;
    }
    Logger::log(Logger::WARNING, "QuorDeskController::%s: the controller is not built, it switches nothing", caller);
    return false;
}

bool QuorDeskController::enableEcuThread()
{
    // Under the lease's lock, so that no lease is taken between the test
    // and the switch (the worker's enable lock is taken inside it, never
    // the other way round).
    std::lock_guard<std::mutex> lock(m_leaseMutex);
    if (!m_leaseHolder.empty()) {
        Logger::log(Logger::MESSAGE, "QuorDeskController: the ECU port is held by %s; the unit stays offline",
                    m_leaseHolder);
        return false;
    }
    m_ecuThread->setEnable(true, false);
    return true;
}

void QuorDeskController::parkEcuThread()
{
    // The pass in progress gives up at its next wait on the line, so the
    // park comes within one exchange's start, not after the pass's tries.
    m_ecuThread->setEnable(false, false);
    m_ecuPort->interruptWaits(true);
    m_ecuThread->setEnable(false, true);
    m_ecuPort->interruptWaits(false);
    // Whatever answers next may be another unit: read before writing.
    if (m_stDataMgr) {
        m_stDataMgr->linkLost("the unit was offline or its port lent");
    }
}

void QuorDeskController::setECUOnline(bool online, bool waitForPark)
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::setECUOnline 1");
    Logger::log(Logger::MESSAGE, "m_ecuThread=%p", static_cast<void*>(m_ecuThread.get()));
    if (!isBuilt("setECUOnline()")) {
        return;
    }
    if (online) {
        if (!enableEcuThread()) {
            // The holder of the lease keeps the port, and the port stays
            // open under it: nothing changes.
            return;
        }
    } else {
        // Under the lease's lock, so that no lease is taken while the port
        // is being closed (the park is short: the pass gives up).
        std::unique_lock<std::mutex> lock(m_leaseMutex);
        if (!m_leaseHolder.empty()) {
            // The port is the holder's: it is not closed under it. The
            // request holds when the lease is given back.
            m_onlineBeforeLease = false;
            Logger::log(Logger::MESSAGE, "QuorDeskController::setECUOnline() offline noted while %s holds the port",
                        m_leaseHolder);
            lock.unlock();
            queue<ECUCommEvent>(0);
            return;
        }
        // The port is closed: the producer must have parked first,
        // whatever the caller asked.
        (void)waitForPark;
        parkEcuThread();
        m_protocol->close();
    }
    finishSwitch();
}

void QuorDeskController::finishSwitch()
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::setECUOnline 2");
    const bool enabled = m_ecuThread->isEnabled();
    if (!enabled) {
        m_protocol->close();
        // Nothing comes from the unit now: the gauges and flags say so
        // rather than keep the last frame.
        m_rtDataMgr->dropRecords(INPUT_TYPE_ECU);
    }
    queue<ECUCommEvent>(enabled ? 1 : 0);
    if (enabled) {
        bool pending;
        int device;
        {
            std::lock_guard<std::mutex> lock(m_leaseMutex);
            pending = m_devicePending;
            device = m_pendingDevice;
            m_devicePending = false;
        }
        if (pending) {
            // What the unit turned out to be while the port was leased.
            CallAfter([this, device] { applyDevice(device); });
        }
    }
    Logger::logText(Logger::MESSAGE, "QuorDeskController::setECUOnline 4");
}

bool QuorDeskController::isECUOnline() const
{
    return m_ecuThread && m_ecuThread->isEnabled();
}

bool QuorDeskController::acquireEcuPort(const wxString& holder, int timeoutMs)
{
    const wxString name = holder.empty() ? wxString("?") : holder;
    {
        std::unique_lock<std::mutex> lock(m_leaseMutex);
        const auto free = [this] { return m_leaseHolder.empty(); };
        if (timeoutMs < 0) {
            m_leaseCondition.wait(lock, free);
        } else if (!m_leaseCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), free)) {
            Logger::log(Logger::MESSAGE, "QuorDeskController::acquireEcuPort() %s: the port is held by %s", name,
                        m_leaseHolder);
            return false;
        }
        m_leaseHolder = name;
        m_onlineBeforeLease = isECUOnline();
    }
    Logger::log(Logger::MESSAGE, "QuorDeskController::acquireEcuPort() %s", name);
    if (isBuilt("acquireEcuPort()")) {
        parkEcuThread();
        finishSwitch();
    }
    return true;
}

void QuorDeskController::releaseEcuPort(bool online)
{
    wxString holder;
    {
        std::lock_guard<std::mutex> lock(m_leaseMutex);
        holder = m_leaseHolder;
        m_leaseHolder.clear();
        // Only the tuner's own choice brings an offline unit online: a
        // holder gives the port back as it found it.
        online = online && m_onlineBeforeLease;
    }
    m_leaseCondition.notify_all();
    Logger::log(Logger::MESSAGE, "QuorDeskController::releaseEcuPort() %s, %s", holder,
                online ? "online" : "offline");
    if (online) {
        setECUOnline(true, false);
    } else if (m_protocol && !isECUOnline()) {
        // Offline, the port is closed, as the holder is done with it.
        m_protocol->close();
    }
}

bool QuorDeskController::isEcuPortLeased() const
{
    std::lock_guard<std::mutex> lock(m_leaseMutex);
    return !m_leaseHolder.empty();
}

wxString QuorDeskController::getEcuPortHolder() const
{
    std::lock_guard<std::mutex> lock(m_leaseMutex);
    return m_leaseHolder;
}

// --- input switches -----------------------------------------------------------

void QuorDeskController::selectNoInput()
{
    if (!isBuilt("selectNoInput()")) {
        return;
    }
    m_rtDataMgr->selectInput(INPUT_TYPE_NONE);
    m_fileThread->setEnable(false, false);
    m_inputType = 0;
    queue<SelectInputEvent>(INPUT_TYPE_NONE);
}

void QuorDeskController::selectEcuInput()
{
    if (!isBuilt("selectEcuInput()")) {
        return;
    }
    switchToEcuInput();
    if (!isECUOnline()) {
        // The tuner's choice: the unit comes online, and the windows say so.
        setECUOnline(true, false);
    }
}

void QuorDeskController::followEcuInput()
{
    if (!isBuilt("followEcuInput()")) {
        return;
    }
    switchToEcuInput();
}

void QuorDeskController::switchToEcuInput()
{
    m_rtDataMgr->selectInput(INPUT_TYPE_ECU);
    m_fileThread->setEnable(false, false);
    m_inputType = INPUT_TYPE_ECU;
    queue<SelectInputEvent>(INPUT_TYPE_ECU);
}

int QuorDeskController::selectRawFileInput(const wxString& path)
{
    if (!isBuilt("selectRawFileInput()")) {
        return -1;
    }
    m_rawFileInput->setFileName(path);
    const int r = m_rawFileInput->ParseHeader();
    if (r < 0) {
        Logger::log(Logger::WARNING, "QuorDeskController::selectRawFileInput() %s cannot be replayed: %i", path, r);
        return r;
    }
    m_rtDataMgr->selectInput(INPUT_TYPE_RAWFILE);
    m_fileThread->setEnable(true, false);
    m_inputType = INPUT_TYPE_RAWFILE;
    queue<SelectInputEvent>(INPUT_TYPE_RAWFILE);
    return 0;
}

void QuorDeskController::setFilePlaying(bool playing)
{
    if (!isBuilt("setFilePlaying()")) {
        return;
    }
    m_fileThread->setEnable(playing, false);
}

bool QuorDeskController::isFilePlaying() const
{
    return m_fileThread && m_fileThread->isEnabled();
}

// --- GPS and logging ------------------------------------------------------------

void QuorDeskController::setGPSOnline(bool online)
{
    if (!isBuilt("setGPSOnline()")) {
        return;
    }
    // Offline waits for the park: the port is closed next.
    m_gpsThread->setEnable(online, !online);
    const bool enabled = m_gpsThread->isEnabled();
    if (!enabled) {
        m_gpsPort->close();
    }
    queue<GPSCommEvent>(enabled ? 1 : 0);
}

bool QuorDeskController::isGPSOnline() const
{
    return m_gpsThread && m_gpsThread->isEnabled();
}

void QuorDeskController::setRawLogging(bool on)
{
    if (!isBuilt("setRawLogging()")) {
        return;
    }
    // Blocks carry the GPS record whenever logging is on, also when it is
    // switched on again while on.
    m_rawLogger->setGPSFlag(on);
    m_rawLogger->setEnabled(on);
    m_gpsInput->setRawLogging(on);
    queue<ECULogEvent>(on ? 1 : 0);
}

bool QuorDeskController::isRawLogging() const
{
    return m_rawLogger && m_rawLogger->isEnabled();
}

// --- device events ----------------------------------------------------------------

void QuorDeskController::OnDeviceEvent(DeviceEvent& event)
{
    Logger::logText(Logger::MESSAGE, "QuorDeskController::OnDeviceEvent()");
    m_lastDevice = event.getValue();
    if (m_inputType != INPUT_TYPE_RAWFILE) {
        applyDevice(event.getValue());
    }
    event.Skip();
}

void QuorDeskController::applyDevice(int device)
{
    if (m_inputType == INPUT_TYPE_RAWFILE || m_shutDown) {
        return;
    }
    // The handler is bound from construction on.
    if (!isBuilt(wxString::Format("OnDeviceEvent() device %i", device))) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_leaseMutex);
        if (!m_leaseHolder.empty()) {
            // The holder's own traffic found the device: nothing switches
            // until the unit is online again.
            m_devicePending = true;
            m_pendingDevice = device;
            Logger::log(Logger::MESSAGE, "QuorDeskController::OnDeviceEvent() device %i noted while %s holds the port",
                        device, m_leaseHolder);
            return;
        }
    }
    Logger::logText(Logger::MESSAGE, "QuorDeskController::OnDeviceEvent() - !INPUT_TYPE_RAWFILE");
    if (device == DEVICE_N3 || device == DEVICE_TIREL) {
        Logger::logText(Logger::MESSAGE, "QuorDeskController::OnDeviceEvent() - N3 OR TIREL");
        if (m_stDataMgr) {
            m_stDataMgr->selectIO(ST_IO_UNIT);
        }
        // The producer found the unit while online; whether it still is
        // belongs to the last online or offline request (a "Set offline"
        // after the event was queued), never to the event.
        switchToEcuInput();
    } else {
        if (m_stDataMgr) {
            m_stDataMgr->selectIO(ST_IO_FILES);
        }
        selectNoInput();
    }
}
