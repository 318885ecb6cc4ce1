/*
 * Opens a window over the main settings file in which the current project's parameter flags are
 * edited. The constructor puts one editor panel into the base frame's inner window, and open
 * creates the store, builds the frame and presents it.
 */
#include "projects/ConfigEditFrame.h"

#include "base/ConfigHelper.h"
#include "projects/ConfigEditPanel.h"
#include "projects/ConfigFile.h"
#include "projects/ProjectStore.h"

ConfigEditFrame::ConfigEditFrame(ConfigBase* config, wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : ProjectSettingsFrame(config, parent, id, title, pos, size, style)
{
    const wxString project = ProjectStore::getCurrentSession();
    // The suffix given last has to match the end of the edited path, because the panel cuts it off
    // to find the project's own group.
    m_editPanel = new ConfigEditPanel(getInner(), wxID_ANY, "/params", config, "/sessions/" + project + "/params/",
                                      "/defaultparams/", "/params/");
    arrange({m_editPanel});
}

ConfigEditFrame* ConfigEditFrame::open(wxWindow* parent)
{
    auto* frame = new ConfigEditFrame(new ConfigFile(ConfigHelper::getConfigFile(ConfigHelper::MAIN)), parent,
                                      wxID_ANY, "Parameters Config");
    present(frame);
    return frame;
}
