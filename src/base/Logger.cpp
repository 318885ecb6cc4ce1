/*
 * Turns log calls, and wxLog's own messages, into stamped lines and hands each to its receivers.
 * writeLine is the common path: it drops the line while discarding, otherwise builds it, shows it
 * to the sink, then offers it to the active target. Standard error gets the line when there is no
 * sink and no target accepts it. One mutex guards the sink, the target pointer, the cached stamp
 * and standard error; the discard flag is atomic so that it can be tested without the lock.
 */
#include "base/Logger.h"

#include <wx/datetime.h>
#include <wx/log.h>

#include <atomic>
#include <ctime>
#include <mutex>

namespace {

std::mutex& lineMutex()
{
    static std::mutex m;
    return m;
}

Logger::Sink& sink()
{
    static Logger::Sink s;
    return s;
}

std::atomic<bool> g_discard{false};

const wxString& levelWord(int level)
{
    static const wxString none;
    static const wxString warning = "Warning: ";
    static const wxString error = "Error: ";
    return level == Logger::WARNING ? warning : level == Logger::ERROR ? error : none;
}

// "HH:MM:SS: " of the current second. Formatting looks the local time zone
// up, which costs more than the rest of a line, so it is done once a
// second; called under the line lock.
const wxString& currentStamp()
{
    // No current time equals -1, so the first call always formats a stamp.
    static std::time_t second = -1;
    static wxString stamp;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        second = now;
        stamp = wxDateTime(now).Format("%H:%M:%S: ");
    }
    return stamp;
}

std::shared_ptr<Logger::Target>& activeTarget()
{
    static std::shared_ptr<Logger::Target> t;
    return t;
}

void writeToStderr(const wxString& line)
{
    const wxScopedCharBuffer utf8 = line.utf8_str();
    // Writing by length rather than as a C string keeps the output independent of any terminator.
    std::fwrite(utf8.data(), 1, utf8.length(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Routes wxLog lines of the library itself into the same stream.
class StderrLogTarget : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        // Levels other than errors and warnings, such as wx's info and debug lines, go out as
        // plain messages.
        int l = Logger::MESSAGE;
        if (level == wxLOG_Error || level == wxLOG_FatalError) {
            l = Logger::ERROR;
        } else if (level == wxLOG_Warning) {
            l = Logger::WARNING;
        }
        Logger::logText(l, msg);
    }
    void DoLogText(const wxString& msg) override { Logger::logText(Logger::MESSAGE, msg); }
};

} // namespace

void Logger::initLog()
{
    // SetActiveTarget hands back the previous target, which the caller then owns and must delete.
    delete wxLog::SetActiveTarget(new StderrLogTarget);
    logText(MESSAGE, "Logger::initLog() Finished!");
}

wxString Logger::millisecondStamp(const wxDateTime& time)
{
    // Zero padding keeps the width at three digits: 7 ms gives "007".
    return wxString::Format("%03d", static_cast<int>(time.GetMillisecond()));
}

void Logger::logTimed(int level, const wxString& text)
{
    logText(level, millisecondStamp(wxDateTime::UNow()) + text);
}

wxString Logger::formatLine(int level, const wxString& text, const wxDateTime& time)
{
    return time.Format("%H:%M:%S: ") + levelWord(level) + escapeNul(text);
}

wxString Logger::escapeNul(const wxString& text)
{
    if (text.find(wxUniChar(0)) == wxString::npos) {
        return text;
    }
    wxString out;
    out.reserve(text.length() + 8);
    for (const wxUniChar c : text) {
        if (c == 0) {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Logger::wholeArg(const std::string& arg)
{
    std::string out;
    out.reserve(arg.size());
    for (const char c : arg) {
        if (c == 0) {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

void Logger::setSink(Sink s)
{
    std::lock_guard<std::mutex> lock(lineMutex());
    sink() = std::move(s);
    // Cleared under the lock, after the new sink is in place, so lines resume only once it can
    // receive them.
    g_discard = false;
}

void Logger::setNullSink()
{
    std::lock_guard<std::mutex> lock(lineMutex());
    sink() = nullptr;
    g_discard = true;
}

bool Logger::isDiscarding()
{
    // Relaxed order is enough for a mere switch: a line already past this test may still be
    // written after the flag changes.
    return g_discard.load(std::memory_order_relaxed);
}

std::shared_ptr<Logger::Target> Logger::setTarget(std::shared_ptr<Target> target)
{
    std::lock_guard<std::mutex> lock(lineMutex());
    // After the swap the parameter holds the old target, so returning it leaves its release to the
    // caller, outside the lock.
    activeTarget().swap(target);
    return target;
}

std::shared_ptr<Logger::Target> Logger::target()
{
    std::lock_guard<std::mutex> lock(lineMutex());
    return activeTarget();
}

void Logger::writeLine(int level, const wxString& text)
{
    if (isDiscarding()) {
        return;
    }
    // Built before the lock is taken, to keep the time other threads wait short.
    const wxString body = levelWord(level) + escapeNul(text);
    std::shared_ptr<Target> target;
    wxString line;
    {
        std::lock_guard<std::mutex> lock(lineMutex());
        line = currentStamp() + body;
        if (sink()) {
            // The sink runs with the lock held, so it must not log or call setSink or setTarget:
            // the mutex is not recursive.
            sink()(line);
        }
        // This copy keeps the target alive for the write below, even if another thread replaces it
        // once the lock is released.
        target = activeTarget();
        if (!target) {
            if (!sink()) {
                writeToStderr(line);
            }
            return;
        }
    }
    // Outside the lock: a window may log while it appends.
    if (!target->write(line)) {
        std::lock_guard<std::mutex> lock(lineMutex());
        // The sink has already had this line, so a refused line goes to standard error only when
        // no sink is set.
        if (!sink()) {
            writeToStderr(line);
        }
    }
}
