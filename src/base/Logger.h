#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <string>
#include <memory>

// The application log. Every line goes to standard error whole, written
// under one lock, so lines of worker threads never interleave and are
// never held back until the GUI thread flushes (as wxLog would do).
class Logger
{
public:
    enum Level { MESSAGE = 0, WARNING = 1, ERROR = 2 };

    Logger() = delete;

    // Makes standard error the target of this log and of wxLog, so that
    // the library's own messages never open message boxes either.
    static void initLog();

    // Type-safe printf-style form. Outside text (keys, file names, unit
    // replies) is passed as an argument, never as the format.
    template <typename... Args>
    static void log(int level, const wxString& format, const Args&... args)
    {
        if (isDiscarding()) {
            return;
        }
        if constexpr (sizeof...(Args) == 0) {
            // A bare format is still a format: "%%" prints one percent.
            writeLine(level, wxString::Format(escapeNul(format)));
        } else {
            // printf would end a text argument at its first NUL.
            writeLine(level, wxString::Format(escapeNul(format), wholeArg(args)...));
        }
    }

    // A literal format becomes text only for a line that is kept: readers
    // log per table cell, and with the null sink that conversion was most
    // of what a dropped line cost.
    template <typename... Args>
    static void log(int level, const char* format, const Args&... args)
    {
        if (!isDiscarding()) {
            log(level, wxString(format), args...);
        }
    }

    // A finished text, written unchanged.
    static void logText(int level, const wxString& text) { writeLine(level, text); }
    static void logText(int level, const char* text)
    {
        if (!isDiscarding()) {
            writeLine(level, wxString(text));
        }
    }

    // The current time's three millisecond digits directly in front of text.
    static void logTimed(int level, const wxString& text);

    // The three digits logTimed puts in front, for a given time.
    static wxString millisecondStamp(const wxDateTime& time);

    // The line as written: "HH:MM:SS: " then "Warning: " or "Error: " for
    // levels 1 and 2, then the text.
    static wxString formatLine(int level, const wxString& text, const wxDateTime& time);

    // Tests catch the lines here; an empty sink writes to standard error.
    using Sink = std::function<void(const wxString& line)>;
    static void setSink(Sink sink);
    // Drops every line before anything is formatted (fuzzers and
    // benchmarks, where the log would measure itself); setSink ends it.
    static void setNullSink();

    // The text with each NUL shown as "\0", so no writer cuts it there.
    static wxString escapeNul(const wxString& text);

    // Where lines go instead of standard error while one is active (a
    // window's log). write runs on the logging thread, outside the log's
    // lock; false hands the line back to standard error. A sink still sees
    // every line.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual bool write(const wxString& line) = 0;
    };
    // Makes target the active one (null: standard error); returns the one
    // it replaces.
    static std::shared_ptr<Target> setTarget(std::shared_ptr<Target> target);
    static std::shared_ptr<Target> target();

    // True while lines are dropped unread (the null sink): a caller can then
    // skip building a text that only a log line would show.
    static bool isDiscarding();

private:
    static void writeLine(int level, const wxString& text);

    template <typename T>
    static const T& wholeArg(const T& arg)
    {
        return arg;
    }
    static wxString wholeArg(const wxString& arg) { return escapeNul(arg); }
    static std::string wholeArg(const std::string& arg);
};
