#pragma once

#include <wx/string.h>

#include <vector>

class ObserverBase;

// A subject: calls its observers directly, in the order they were added.
// Observers are not owned; an observer added twice is called twice.
class Observable
{
public:
    virtual ~Observable() = default;

    void addObserver(ObserverBase* observer);
    // Removes the first entry of observer; nothing when it is not there.
    void removeObserver(ObserverBase* observer);
    const std::vector<ObserverBase*>& getObservers() const { return m_observers; }

    void updateObservers(int n);
    void notifyObservers(int total, int position);
    void messageObservers(const wxString& text);
    void initObservers(const wxString& title, const wxString& message, int maximum);

protected:
    std::vector<ObserverBase*> m_observers;
};
