#pragma once

#include "core/STDataViewerBase.h"

// A stored-data viewer of a whole array with no control of its own.
class STArrayViewer : public STDataViewerBase
{
public:
    ~STArrayViewer() override { unregister(); }

    void updateGUI() override {}
    void updateData() override {}
    void enable(bool) override {}
    void setIndex(int index) { m_index = index; }
    int getIndex() const { return m_index; }

private:
    int m_index = 0;
};
