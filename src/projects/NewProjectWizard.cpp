/*
 * Runs a modal wizard built on the stack, so RunWizard returns before it is destroyed; with
 * fitToPage the page area sizer fits the window to its page.
 */
#include "projects/NewProjectWizard.h"

#include <wx/sizer.h>

NewProjectWizard::NewProjectWizard(wxWindow* parent, bool fitToPage)
    : wxWizard(parent, wxID_ANY, "Quor New Project Wizard", wxNullBitmap, wxDefaultPosition,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_page = new wxWizardPageSimple(this);
    if (fitToPage) {
        GetPageAreaSizer()->Add(m_page);
    }
}

void NewProjectWizard::run(wxWindow* parent)
{
    NewProjectWizard wizard(parent, true);
    wizard.RunWizard(wizard.getPage());
}
