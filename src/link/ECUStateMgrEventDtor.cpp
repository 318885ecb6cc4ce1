/*
 * Turns detections into events by comparing each result of getState with the one before. Only
 * getState posts: setState and changeState run the manager's own detections, so a change they
 * cause is posted at the next getState here. Both remembered values start at -2, which is no state
 * or device code, so the first detection posts even when it finds nothing.
 */
#include "link/ECUStateMgrEventDtor.h"

#include "base/DeviceEvent.h"
#include "base/ECUEvent.h"
#include "base/Logger.h"
#include "base/SerialException.h"
#include "link/ECUStateMgr.h"
#include "link/EcuIds.h"

ECUStateMgrEventDtor::ECUStateMgrEventDtor(ECUStateMgr* manager, wxEvtHandler* receiver)
    : m_manager(manager), m_receiver(receiver)
{
}

// Runtime and menu both give RUNNING, yet a move between them posts again, because getState
// compares state codes and not these values.
int ECUStateMgrEventDtor::eventValue(int state)
{
    switch (state) {
    case STATE_BOOT:
        return ECUEvent::BOOT;
    case STATE_RUNTIME:
    case STATE_MENU:
        return ECUEvent::RUNNING;
    case STATE_AIM:
        return ECUEvent::AIM;
    default:
        return ECUEvent::NOT_CONNECTED;
    }
}

void ECUStateMgrEventDtor::postState(int value)
{
    if (m_receiver) {
        ECUEvent::post(m_receiver, value);
    }
}

void ECUStateMgrEventDtor::postDevice(int value)
{
    if (m_receiver) {
        DeviceEvent::post(m_receiver, value);
    }
}

int ECUStateMgrEventDtor::getState()
{
    int result;
    int device;
    try {
        result = m_manager->getState();
        if (result != m_lastState) {
            ECUEvent event;
            event.setValue(eventValue(result));
            Logger::log(Logger::MESSAGE, "ECUStateMgrEventDtor::getState() send evt: %s", event.getStateText());
            postState(event.getValue());
        }
        // Read after the detection, which is what settles the device.
        device = m_manager->getDevice();
        if (device != m_lastDevice) {
            postDevice(device);
        }
    } catch (const SerialException&) {
        result = -1;
        device = -1;
        // A run of errors posts only once, as the first one leaves m_lastState at -1.
        if (m_lastState != -1) {
            Logger::log(Logger::MESSAGE, "ECUStateMgrEventDtor::getState() state %i", -1);
            postState(ECUEvent::SERIAL_ERROR);
            postDevice(-1);
        }
    }
    // Remembered after an error too, so a unit that answers again counts as a change.
    m_lastState = result;
    m_lastDevice = device;
    return result;
}

int ECUStateMgrEventDtor::getCurrentState()
{
    return m_manager->getCurrentState();
}

int ECUStateMgrEventDtor::getDevice()
{
    return m_manager->getDevice();
}

int ECUStateMgrEventDtor::setState(int target)
{
    return m_manager->setState(target);
}

int ECUStateMgrEventDtor::changeState(int from, int to)
{
    return m_manager->changeState(from, to);
}

const std::vector<ECUStateBase*>* ECUStateMgrEventDtor::getDeviceStates(int device)
{
    return m_manager->getDeviceStates(device);
}

void ECUStateMgrEventDtor::setEcuBaud(int baud)
{
    m_manager->setEcuBaud(baud);
}

int ECUStateMgrEventDtor::getBaud()
{
    return m_manager->getBaud();
}
