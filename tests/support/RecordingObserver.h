#pragma once

#include "base/ObserverBase.h"

#include <string>
#include <vector>

// Every observer call, in order, as text: "init title|message|maximum",
// "notify total position", "message text", "update n".
class RecordingObserver : public ObserverBase
{
public:
    void update(int n) override { calls.push_back("update " + std::to_string(n)); }
    void notify(int total, int position) override
    {
        calls.push_back("notify " + std::to_string(total) + " " + std::to_string(position));
    }
    void message(const wxString& text) override { calls.push_back("message " + text.ToStdString()); }
    void init(const wxString& title, const wxString& message, int maximum) override
    {
        calls.push_back("init " + title.ToStdString() + "|" + message.ToStdString() + "|" + std::to_string(maximum));
    }
    // The calls starting with prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<std::string> calls;
};
