/*
 * Turns a list of words into one run of the signal generator and keeps a readable reason when no
 * file results. Words come either from an ini file, through run and readIniFile, or straight from
 * a caller of generate. generate parses, names, opens and writes in that order and returns at the
 * first step that fails. It clears m_failure on entry, while m_triggerDir changes only when
 * readIniFile is called.
 */
#include "tools/SignalGenWx.h"

#include "base/Logger.h"
#include "base/UnicodeHelper.h"
#include "base/Utils.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <cstdio>

int SignalGenWx::run(const wxString& iniPath)
{
    wxArrayString list;
    // A file that cannot be opened leaves list empty, so the outcome then rests on parse_args
    // inside generate.
    readIniFile(iniPath, list);
    return generate(list, m_triggerDir);
}

int SignalGenWx::readIniFile(const wxString& path, wxArrayString& list)
{
    // The trailing separator lets logTriggerFile join directory and name with a plain +. A bare
    // "trigger.ini" gives an empty directory, which generate accepts.
    m_triggerDir = wxFileName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    if (path.empty()) {
        return 0;
    }
    wxTextFile file;
    {
        wxLogNull quiet; // a missing file is the caller's to report
        if (!wxFileName::FileExists(path) || !file.Open(path)) {
            return 1;
        }
    }
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        Utils::split(file.GetLine(i), " ", list);
    }
    return 0;
}

int SignalGenWx::generate(const wxArrayString& list, const wxString& dir)
{
    m_failure.clear();
    const wxScopedCharBuffer dirBuffer = dir.fn_str();
    // A failed conversion leaves dirText empty while dir is not; the check after parsing relies on
    // that difference.
    const std::string dirText = dirBuffer.data() ? std::string(dirBuffer.data(), dirBuffer.length()) : std::string();
    std::vector<std::string> argv;
    toArgv(list, argv);
    if (const int code = parse_args(argv)) {
        print_usage("signalgen");
        std::printf("Done!!\n");
        m_failure = wxString(refusal_text(code));
        return code;
    }
    if (dirText.empty() && !dir.empty()) {
        // A folder name the file system cannot take: never fall back to the
        // working directory.
        std::printf("cannot open file in %s for writing\n", static_cast<const char*>(dir.utf8_str()));
        std::printf("Done!!\n");
        m_failure = "cannot write into " + dir;
        return OPEN_FAILED;
    }
    print_filename(dirText);
    const wxString path = wxFileName(dir, wxString(output_name().c_str(), wxConvLibc)).GetFullPath();
    if (const int code = open_output_file()) {
        std::printf("Done!!\n");
        m_failure = code == NAME_TOO_LONG ? "file name too long: " + path : "cannot open " + path + " for writing";
        return code;
    }
    if (const int code = generate_wav_file()) {
        m_failure = "cannot write " + path;
        return code;
    }
    return OK;
}

void SignalGenWx::toArgv(const wxArrayString& list, std::vector<std::string>& argv)
{
    argv.reserve(argv.size() + list.size());
    for (const wxString& entry : list) {
        argv.push_back(UnicodeHelper::toCString(entry));
    }
}

void SignalGenWx::logTriggerFile()
{
    std::printf("Trigger file: %s\n", output_name().c_str());
    const wxString name(output_name().c_str(), wxConvLibc);
    Logger::logText(Logger::MESSAGE, name);
    Logger::logText(Logger::MESSAGE, m_triggerDir + name);
}
