/*
 * Collects log lines through a sink that holds this object's address until the destructor clears
 * it. One mutex guards the list, and readers get a copy.
 */
#include "support/LogCapture.h"

#include "base/Logger.h"

LogCapture::LogCapture()
{
    Logger::setSink([this](const wxString& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    });
}

LogCapture::~LogCapture()
{
    Logger::setSink(nullptr);
}

std::vector<wxString> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

// A line counts once, however often it holds text.
int LogCapture::count(const wxString& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& l : m_lines) {
        if (l.Contains(text)) {
            ++n;
        }
    }
    return n;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
