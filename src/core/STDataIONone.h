#pragma once

#include "core/STDataIOBase.h"

class MTConfigData;

// The back end that stores nothing: reads log the pages and change no
// byte, writes and burns do nothing, and an edit is refused up front.
class STDataIONone : public STDataIOBase
{
public:
    // The description (not owned) gives the page numbers and sizes.
    explicit STDataIONone(MTConfigData* config);

    bool readAll() override;
    bool burnData() override;
    bool readData(ViewerList& viewers) override;
    // The list is emptied: there is nothing to write to.
    bool writeData(ViewerList& viewers) override;
    bool canStore(const STDataViewerBase& viewer, wxString& why) const override;
    wxString storeName() const override { return "no tuning store"; }

    // Logs the page and its image; changes nothing.
    void clearPage(int pageNo);

private:
    MTConfigData* m_config;
};
