#pragma once

// The sample description (plus one curve over the two mapped axis
// constants, so an offline curve edit has a tuning-file key, and one menu
// entry naming nothing), the sample tuning files as the store, and a frame
// with two menus of its own for the ini menus to follow.

#include "base/DirHelper.h"
#include "core/RTDataMgrFacade.h"
#include "core/STDataIOFile.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "core/STDataViewerBase.h"
#include "description/ConditionMap.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "editors/UserDialogManager.h"
#include "editors/UserDialogTemplate.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dialogrig {

const wxString SAMPLE = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

inline std::string replaceOnce(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

inline std::string fixtureIni()
{
    std::string ini = readFileBytes(SAMPLE + "dedor3.ini");
    ini = replaceOnce(ini, "[CurveEditor]\n",
                      "[CurveEditor]\n"
                      "   curve = mapCurve, \"Load by speed\"\n"
                      "      columnLabel   = \"Speed\", \"Load\"\n"
                      "      xAxis         = 0, 25500, 6, \"rpm\"\n"
                      "      yAxis         = 0, 510, 6, \"kPa\"\n"
                      "      xBins         = rpmBins, RPM\n"
                      "      yBins         = mapBins\n\n");
    ini = replaceOnce(ini, "   menu = \"&Engine\"\n",
                      "   menu = \"&Engine\"\n      subMenu = nothingHere,    \"Nothing\",   12\n");
    return ini;
}

// Records the order of the store's writes and burns.
class RecordingFileIO : public STDataIOFile
{
public:
    using STDataIOFile::STDataIOFile;
    bool writeData(ViewerList& viewers) override
    {
        for (STDataViewerBase* v : viewers) {
            log.push_back("write " + v->getName());
        }
        return STDataIOFile::writeData(viewers);
    }
    bool burnData() override
    {
        log.push_back("burn");
        return STDataIOFile::burnData();
    }
    std::vector<wxString> log;
};

// The manager, telling how many viewers are registered with it.
class CountingMgr : public STDataMgrFacade
{
public:
    size_t getViewerCount()
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        return m_viewers.size();
    }
};

struct DialogRig
{
    // Over the fixture's description, or one of the test's own read with
    // these conditions.
    explicit DialogRig(const std::string& ini = fixtureIni(), ConditionMap* conditions = nullptr)
    {
        dir.makeProgramFolder();
        const wxString config = DirHelper::getDir(DIR_CONFIG, true);
        for (const char* name : {"config.txt", "tables.txt"}) {
            wxCopyFile(SAMPLE + name, config + name);
        }
        dir.write("config/dedor3.ini", ini);
        MTConfigHelper::parseMTConfigData(conditions, nullptr);
        description = MTConfigHelper::getMTConfigData();
        model = std::make_unique<STDataModelSerial>(description);
        st.setModel(model.get());
        openFiles();

        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(600, 400));
        auto* bar = new wxMenuBar;
        bar->Append(new wxMenu, "&File");
        bar->Append(new wxMenu, "&View");
        frame->SetMenuBar(bar);
        manager = new UserDialogManager(frame, wxDefaultPosition, description, &st, &rt);
        manager->buildMenus(bar);
        frame->Show();
        gui::pumpEvents();
    }
    ~DialogRig()
    {
        closeAll();
        delete manager;
        frame->Destroy();
        gui::pumpEvents();
    }

    // The tuning files as the store, read afresh (as after a restart).
    void openFiles()
    {
        wxArrayString files;
        files.Add("config.txt");
        files.Add("tables.txt");
        fileIO = std::make_unique<RecordingFileIO>(description, files);
        fileIO->setMap();
        fileIO->readAll();
        st.addIO(1, fileIO.get());
        st.selectIO(1);
        gui::pumpEvents();
    }

    std::string file(const char* name) { return readFileBytes(DirHelper::getDir(DIR_CONFIG, true) + name); }

    // Chooses the menu entry with that label through the frame's handlers.
    void choose(const wxString& menu, const wxString& entry)
    {
        const int id = frame->GetMenuBar()->FindMenuItem(menu, entry);
        ASSERT_NE(id, wxNOT_FOUND) << entry;
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        gui::pumpEvents();
    }

    // The open ini windows.
    std::vector<UserDialogTemplate*> open()
    {
        std::vector<UserDialogTemplate*> found;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* d = dynamic_cast<UserDialogTemplate*>(w); d != nullptr && !d->IsBeingDeleted()) {
                found.push_back(d);
            }
        }
        return found;
    }
    UserDialogTemplate* openOne()
    {
        auto all = open();
        return all.size() == 1 ? all.front() : nullptr;
    }
    void closeAll()
    {
        for (UserDialogTemplate* d : open()) {
            d->Close(true);
        }
        gui::pumpEvents();
    }

    TempDir dir;
    MTConfigData* description = nullptr;
    std::unique_ptr<STDataModelSerial> model;
    std::unique_ptr<RecordingFileIO> fileIO;
    CountingMgr st;
    RTDataMgrFacade rt;
    wxFrame* frame = nullptr;
    UserDialogManager* manager = nullptr;
};

} // namespace dialogrig
