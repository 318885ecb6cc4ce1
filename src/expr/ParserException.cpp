#include "expr/ParserException.h"

wxString ParserException::getMessage() const
{
    return wxString::Format("%s in line :%d", m_message, m_errorLine);
}
