/*
 * Keeps a list of observer pointers and passes each report on to them synchronously, on the
 * caller's thread.
 */
#include "base/Observable.h"

#include "base/ObserverBase.h"

#include <algorithm>

void Observable::addObserver(ObserverBase* observer)
{
    m_observers.push_back(observer);
}

void Observable::removeObserver(ObserverBase* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) {
        m_observers.erase(it);
    }
}

// Each report walks a copy, so an observer may detach itself while it is called.
void Observable::updateObservers(int n)
{
    // The copy holds pointers only. An observer removed during the walk is still called if its
    // turn is to come, so it must stay alive until the walk ends; one added meanwhile waits for
    // the next report.
    const auto list = m_observers;
    for (ObserverBase* o : list) {
        o->update(n);
    }
}

void Observable::notifyObservers(int total, int position)
{
    const auto list = m_observers;
    for (ObserverBase* o : list) {
        o->notify(total, position);
    }
}

void Observable::messageObservers(const wxString& text)
{
    const auto list = m_observers;
    for (ObserverBase* o : list) {
        o->message(text);
    }
}

void Observable::initObservers(const wxString& title, const wxString& message, int maximum)
{
    const auto list = m_observers;
    for (ObserverBase* o : list) {
        o->init(title, message, maximum);
    }
}
