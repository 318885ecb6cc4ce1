#pragma once

#include <wx/string.h>

#include <mutex>
#include <vector>

// Catches the application log's lines while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    std::vector<wxString> lines() const;
    // Number of lines that contain text.
    int count(const wxString& text) const;
    bool contains(const wxString& text) const { return count(text) > 0; }
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<wxString> m_lines;
};
