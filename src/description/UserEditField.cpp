/*
 * Holds the three texts as given; the condition is kept as text, not evaluated.
 */
#include "description/UserEditField.h"

UserEditField::UserEditField(const wxString& label, const wxString& symbolName,
                             const wxString& condition)
    : m_label(label), m_symbolName(symbolName), m_condition(condition)
{
}

UserEditField::~UserEditField() = default;
