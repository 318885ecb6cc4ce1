/*
 * Holds one command's name, text, number and condition as given, without evaluating the condition.
 */
#include "description/UserMenuItem.h"

UserMenuItem::UserMenuItem(const wxString& name, const wxString& label, int number,
                           const wxString& condition)
    : m_name(name), m_label(label), m_number(number), m_condition(condition)
{
}

UserMenuItem::~UserMenuItem() = default;
