#pragma once

#include "DescriptionFixture.h"

#include "core/QuorControlEvent.h"
#include "core/STDataIOFile.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "core/STDataViewerBase.h"
#include "description/Symbol.h"

#include <wx/app.h>

#include <vector>

// A stored-data viewer standing in for an editor's field: it records what
// it was shown and why an edit was refused.
class RecordingSTViewer : public STDataViewerBase
{
public:
    // Set up as an editor does: name, the description's symbol, condition.
    RecordingSTViewer(const wxString& name, const MTConfigData* config)
    {
        setName(name);
        if (const Symbol* s = config->getSymbol(name)) {
            setSymbol(*s);
        }
        setCondition(wxString());
    }
    ~RecordingSTViewer() override { unregister(); }

    void updateGUI() override
    {
        ++guiUpdates;
        shown = getCells();
    }
    void updateData() override {}
    void enable(bool) override {}

    // A tuner's edit: the cells into the model, then the write queued.
    bool edit(const STDataCellMap& cells)
    {
        {
            auto lock = lockCells();
            getCells() = cells;
        }
        const bool stored = pushToModel();
        requestWrite();
        return stored;
    }

    STDataCellMap cells()
    {
        auto lock = lockCells();
        return getCells();
    }

    int guiUpdates = 0;
    STDataCellMap shown;
    wxString refusal;

protected:
    void onRefused(const wxString& why) override { refusal = why; }
};

// Counts the manager's update events and lets them on to its handler.
struct UpdateEventCount
{
    explicit UpdateEventCount(STDataMgrFacade& manager)
    {
        manager.Bind(wxEVT_QUOR_CONTROL, [this](QuorControlEvent& e) {
            ++count;
            e.Skip();
        });
    }
    int count = 0;
};

// The files the controller gives the file back end.
inline wxArrayString tuningFiles()
{
    wxArrayString files;
    files.Add("config.txt");
    files.Add("tables.txt");
    return files;
}

// Runs what is queued to the GUI thread: offline passes and update events.
inline void pumpEvents()
{
    for (int i = 0; i < 4; ++i) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
}

// The page model and the manager over a description.
struct TuningRig
{
    explicit TuningRig(std::unique_ptr<MTConfigData> d) : config(std::move(d)), model(config.get())
    {
        manager.setModel(&model);
    }

    std::unique_ptr<MTConfigData> config;
    STDataModelSerial model;
    STDataMgrFacade manager;
};

// The file back end added under id 1 and made current, its keys mapped and
// the files read into the pages, as the controller starts it.
inline void startFiles(TuningRig& rig, STDataIOFile& io)
{
    rig.manager.addIO(1, &io);
    rig.manager.selectIO(1);
    io.setMap();
    io.readAll();
}
