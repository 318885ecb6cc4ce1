#pragma once

#include <wx/wizard.h>

// The new-project wizard: one empty page; it collects nothing and
// changes nothing.
class NewProjectWizard : public wxWizard
{
public:
    NewProjectWizard(wxWindow* parent, bool fitToPage);

    // The main window's command: runs the wizard from its page and
    // ignores how it ended.
    static void run(wxWindow* parent);

    wxWizardPageSimple* getPage() const { return m_page; }

private:
    wxWizardPageSimple* m_page = nullptr;
};
