#include "screens/Item.h"

#include "base/Logger.h"
#include "screens/ItemWindow.h"

#include <wx/xml/xml.h>

Item::Item(const wxString& type, const wxString& name, int x, int y, int size)
    : m_type(type), m_name(name), m_x(x), m_y(y), m_size(size)
{
}

void Item::updateFromWindow()
{
    if (m_window != nullptr) {
        m_window->getItemGeometry(m_x, m_y, m_size);
    }
}

void Item::save()
{
    if (m_window == nullptr || m_node == nullptr) {
        return;
    }
    updateFromWindow();
    // A window dragged partly off the screen's left or top edge would be
    // dropped by the next load, which keeps no negative place.
    m_x = m_x < 0 ? 0 : m_x;
    m_y = m_y < 0 ? 0 : m_y;
    for (wxXmlAttribute* attr = m_node->GetAttributes(); attr != nullptr; attr = attr->GetNext()) {
        const wxString& name = attr->GetName();
        Logger::log(Logger::MESSAGE, "Item::save() - property name = %s", name);
        if (name == "x") {
            attr->SetValue(wxString::Format("%i", m_x));
        } else if (name == "y") {
            attr->SetValue(wxString::Format("%i", m_y));
        } else if (name == "size") {
            attr->SetValue(wxString::Format("%i", m_size));
        }
    }
}
