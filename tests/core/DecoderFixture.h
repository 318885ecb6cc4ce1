#pragma once

#include "DescriptionFixture.h"
#include "FakeInputs.h"

#include "core/RTDataRawInputBase.h"

#include <memory>
#include <string>

// A decoder over a record of the test's own.
class RecordInput : public RTDataRawInputBase
{
public:
    explicit RecordInput(MTConfigData* d) : RTDataRawInputBase(d) { setRawData(record); }

    int updateViewerModel() override
    {
        computeRequested();
        return 0;
    }
    int readNext() override { return 0; }
    bool hasSymbol(const wxString&) override { return true; }
    bool isReady() override { return true; }
    int getType() override { return INPUT_TYPE_RAWLOG; }
    void rewind() override {}

    unsigned char record[RECORD_SIZE] = {};
};

// A manager with one record input and one viewer asking for names.
struct Decoding
{
    std::unique_ptr<MTConfigData> config;
    RTDataMgrFacade mgr;
    RecordInput* input;
    RecordingViewer viewer;

    Decoding(std::unique_ptr<MTConfigData> d, std::vector<wxString> names)
        : config(std::move(d)), input(new RecordInput(config.get())), viewer(std::move(names))
    {
        mgr.addInput(input);
        mgr.selectInput(input->getType());
        mgr.addViewer(&viewer);
        viewer.setRTDataMgr(&mgr);
    }

    // One record through the manager; the values the viewer got.
    RTDataValueMap decode()
    {
        mgr.updateViewers();
        return viewer.snapshot();
    }
};
