/*
 * Decides whether the program may end while edits are unsent, and if need be holds the quit until
 * the unit has taken them. settle() gathers the open windows with unsent edits and the writes left
 * by closed ones, asks, and then writes, discards or refuses. When values still have to reach the
 * unit, waitForUnit() keeps the caller's callback and starts a timer, and settle() returns false.
 * OnWatch() then polls the count of unsent cells: at zero it runs the callback, and after too long
 * without progress it drops it and tells the user.
 */
#include "app/UnsentEditsAtQuit.h"

#include "base/LineTime.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "core/STDataMgrFacade.h"
#include "editors/UserDialogTemplate.h"
#include "projects/WindowHooks.h"

#include <wx/arrstr.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <utility>
#include <vector>

UnsentEditsAtQuit::UnsentEditsAtQuit(wxWindow* frame, QuorDeskController* controller)
    : m_frame(frame), m_controller(controller), m_watch(this)
{
    Bind(wxEVT_TIMER, &UnsentEditsAtQuit::OnWatch, this);
}

UnsentEditsAtQuit::~UnsentEditsAtQuit()
{
    m_watch.Stop();
}

std::vector<UserDialogTemplate*> UnsentEditsAtQuit::tuningWindows()
{
    std::vector<UserDialogTemplate*> found;
    for (wxWindow* w : wxTopLevelWindows) {
        // Destroy() on a top-level window only schedules the deletion, so a window already closed
        // can still be in wxWidgets' list.
        if (auto* d = dynamic_cast<UserDialogTemplate*>(w); d != nullptr && !d->IsBeingDeleted()) {
            found.push_back(d);
        }
    }
    return found;
}

bool UnsentEditsAtQuit::settle(bool canAsk, std::function<void()> again)
{
    // Quitting again while the unit is awaited starts over.
    m_watch.Stop();
    STDataMgrFacade* st = m_controller != nullptr ? m_controller->getSTDataMgr() : nullptr;
    std::vector<UserDialogTemplate*> windows;
    for (UserDialogTemplate* d : tuningWindows()) {
        if (d->hasUnsentEdits()) {
            windows.push_back(d);
        }
    }
    // The writes of windows already closed, waiting for the unit.
    const wxArrayString closed = st != nullptr ? st->describeStandIns() : wxArrayString();
    if (windows.empty() && closed.empty()) {
        return true;
    }
    // Here nothing is written or discarded: the log lines are the only trace of the edits, and the
    // quit goes on.
    if (!canAsk) {
        for (UserDialogTemplate* d : windows) {
            for (const wxString& line : d->describeUnsentEdits()) {
                Logger::logText(Logger::WARNING, "Quit with an unsent edit: " + line);
            }
        }
        for (const wxString& line : closed) {
            Logger::logText(Logger::WARNING, "Quit with an unsent edit: " + line + " (window closed)");
        }
        return true;
    }

    wxString message = "Values in these windows have not been sent yet:\n";
    for (UserDialogTemplate* d : windows) {
        message += "    " + d->GetTitle() + "\n";
    }
    if (!closed.empty()) {
        message += wxString::Format("    %u values of windows already closed\n", static_cast<unsigned>(closed.size()));
    }
    message += "Write them before the program ends, or discard them?";
    wxMessageDialog ask(m_frame, message, "Quit", wxYES_NO | wxCANCEL | wxICON_WARNING);
    ask.SetYesNoCancelLabels("&Write", "&Discard", "&Cancel");
    // The question takes the focus from a field: nothing is taken or sent
    // but what the answer says.
    struct Held
    {
        static void all(bool hold)
        {
            for (UserDialogTemplate* d : tuningWindows()) {
                d->holdTypedTexts(hold);
            }
        }
        Held() { all(true); }
        // held lives until settle() returns, so the hold also covers the writing or discarding
        // below. The windows are listed afresh on release, so one that went in the meantime is not
        // touched.
        ~Held() { all(false); }
    } held;
    switch (ask.ShowModal()) {
    case wxID_YES:
        // Nothing can be written before the unit was read again: the
        // windows keep their edits, and the tuner is told what waits.
        if (st != nullptr && st->waitsForRead() && !m_controller->isECUOnline()) {
            return waitForUnit(std::move(again));
        }
        for (UserDialogTemplate* d : windows) {
            // A window whose values were refused or not taken stays, with its box.
            if (!d->writeBeforeClosing()) {
                d->Raise();
                return false;
            }
        }
        // Counted only after the windows have written, because their writes may be what the unit
        // still has to take.
        if (st == nullptr || st->unsentCells() == 0) {
            return true;
        }
        st->writeStandIns();
        return waitForUnit(std::move(again));
    case wxID_NO:
        for (UserDialogTemplate* d : windows) {
            d->discardViewers();
        }
        if (st != nullptr) {
            st->discardStandIns();
        }
        return true;
    // Cancel, or closing the question, leaves every edit as it was.
    default:
        return false;
    }
}

bool UnsentEditsAtQuit::waitForUnit(std::function<void()> again)
{
    STDataMgrFacade* st = m_controller->getSTDataMgr();
    const auto unsent = static_cast<unsigned>(st->unsentCells());
    if (!m_controller->isECUOnline()) {
        WindowHooks::messageBox(wxString::Format("The unit is offline: %u %s not sent.\nSet it online and "
                                                 "quit again to write them, or quit and discard them.",
                                                 unsent, unsent == 1 ? "value was" : "values were"),
                                "Quit", wxOK | wxICON_WARNING, m_frame);
        return false;
    }
    Logger::log(Logger::MESSAGE, "UnsentEditsAtQuit: the quit waits for the unit to take %u values", unsent);
    WindowHooks::setStatusText("Sending the values not sent yet before the program ends...", 0);
    m_again = std::move(again);
    // The starting point for the stall check: a later count below this one is progress and
    // restarts the clock.
    m_lastUnsent = unsent;
    m_lastProgress = std::chrono::steady_clock::now();
    m_watch.Start(WATCH_MS);
    return false;
}

void UnsentEditsAtQuit::OnWatch(wxTimerEvent&)
{
    const size_t unsent = m_controller->getSTDataMgr()->unsentCells();
    const auto now = std::chrono::steady_clock::now();
    if (unsent == 0) {
        m_watch.Stop();
        WindowHooks::setStatusText(wxString(), 0);
        // Once: the quit runs again, and finds nothing left.
        const std::function<void()> again = std::move(m_again);
        m_again = nullptr;
        if (again) {
            again();
        }
        return;
    }
    // The limit runs from the last drop, not from the start: going from 3 values to 2 and then to
    // 1 restarts the clock each time, so a long queue may take far longer than STALL_MS in total.
    if (unsent < m_lastUnsent) {
        m_lastUnsent = unsent;
        m_lastProgress = now;
        return;
    }
    if (now - m_lastProgress < LineTime::of(std::chrono::milliseconds(STALL_MS))) {
        return;
    }
    // Stopped before the message box, whose modal loop would otherwise let the timer fire again
    // and open more boxes.
    m_watch.Stop();
    m_again = nullptr;
    WindowHooks::setStatusText(wxString(), 0);
    WindowHooks::messageBox(wxString::Format("The unit took no value for %d s: %u values are still not sent.\nQuit "
                                             "again to write or discard them.",
                                             STALL_MS / 1000, static_cast<unsigned>(unsent)),
                            "Quit", wxOK | wxICON_WARNING, m_frame);
}
