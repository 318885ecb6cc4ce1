#include "base/Logger.h"

#include <wx/datetime.h>
#include <wx/log.h>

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

std::shared_ptr<Logger::Target>& activeTarget()
{
    static std::shared_ptr<Logger::Target> t;
    return t;
}

void writeToStderr(const wxString& line)
{
    const wxScopedCharBuffer utf8 = line.utf8_str();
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
    delete wxLog::SetActiveTarget(new StderrLogTarget);
    logText(MESSAGE, "Logger::initLog() Finished!");
}

wxString Logger::millisecondStamp(const wxDateTime& time)
{
    return wxString::Format("%03d", static_cast<int>(time.GetMillisecond()));
}

void Logger::logTimed(int level, const wxString& text)
{
    logText(level, millisecondStamp(wxDateTime::UNow()) + text);
}

wxString Logger::formatLine(int level, const wxString& text, const wxDateTime& time)
{
    wxString line = time.Format("%H:%M:%S: ");
    if (level == WARNING) {
        line += "Warning: ";
    } else if (level == ERROR) {
        line += "Error: ";
    }
    line += text;
    return line;
}

void Logger::setSink(Sink s)
{
    std::lock_guard<std::mutex> lock(lineMutex());
    sink() = std::move(s);
}

std::shared_ptr<Logger::Target> Logger::setTarget(std::shared_ptr<Target> target)
{
    std::lock_guard<std::mutex> lock(lineMutex());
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
    const wxString line = formatLine(level, text, wxDateTime::Now());
    std::shared_ptr<Target> target;
    {
        std::lock_guard<std::mutex> lock(lineMutex());
        if (sink()) {
            sink()(line);
        }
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
        if (!sink()) {
            writeToStderr(line);
        }
    }
}
