#pragma once

#include "SimConfigStore.h"
#include "SimTuningPages.h"
#include "core/ControllerRig.h"

#include <string>

#include <wx/filefn.h>

const wxString SAMPLE_CONFIG = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

// The controller over the sample tuning files, with the unit's pages
// seeded from the same files.
struct TuningUnitRig : ControllerRig
{
    TuningUnitRig()
    {
        for (const char* name : {"config.txt", "tables.txt"}) {
            wxCopyFile(SAMPLE_CONFIG + name, DirHelper::getDir(DIR_CONFIG, true) + name);
        }
        SimConfigStore store;
        std::string error;
        store.load(SAMPLE_CONFIG.ToStdString(), error);
        ecu.unit.tuningPages().seed(store);
    }
};
