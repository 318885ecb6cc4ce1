#pragma once

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "support/WorkFolder.h"

#include <wx/filename.h>

#include <cstdlib>
#include <fstream>

// Quiet log and a program folder with one lookup table in its config
// folder, made once per fuzz run.
inline void fuzzSetUp()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Logger::setNullSink();
    DirHelper::init(wxString::FromUTF8(fuzzWorkFolder("expr")));
    wxFileName::Mkdir(DirHelper::getDir(DIR_CONFIG, false), 0777, wxPATH_MKDIR_FULL);
    std::ofstream out((DirHelper::getDir(DIR_CONFIG, true) + "t.tbl").fn_str());
    out << "; table\n0 10.5 0 0\n1 11 0 0\n1;2.5;3;4\n";
}
