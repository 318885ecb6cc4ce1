#pragma once

#include "description/UserDialog.h"

#include <wx/string.h>

#include <map>
#include <memory>

// The ini's dialogs by exact name.
class UserDialogList
{
public:
    using DialogMap = std::map<wxString, std::unique_ptr<UserDialog>>;

    UserDialogList();
    virtual ~UserDialogList();
    UserDialogList(const UserDialogList&) = delete;
    UserDialogList& operator=(const UserDialogList&) = delete;

    // A name already used keeps its dialog, title and number.
    void addDialog(const wxString& name, const wxString& title, int number);
    // Dropped when no dialog has that name.
    void addField(const wxString& dialogName, const wxString& label, const wxString& symbolName,
                  const wxString& condition);
    // Null when there is none.
    const UserDialog* getDialog(const wxString& name) const;
    const DialogMap& getDialogs() const { return m_dialogs; }

private:
    DialogMap m_dialogs;
};
