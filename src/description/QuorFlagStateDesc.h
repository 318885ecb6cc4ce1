#pragma once

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

// One state of a flag: the text shown for one integer value of a coded
// channel, in its text and fill colours (white on black unless the flag
// file gives colours the program can read).
class QuorFlagStateDesc
{
public:
    QuorFlagStateDesc();
    virtual ~QuorFlagStateDesc();

    int getValue() const { return m_value; }
    wxString getText() const { return m_text; }
    wxColour getFgColor() const { return m_fgColor; }
    wxColour getBgColor() const { return m_bgColor; }
    // Carried for the file's "img" attribute; nothing fills it.
    const wxImage& getImage() const { return m_image; }

    void setValue(int value) { m_value = value; }
    // The decimal integer at the start of the text, after blanks and a
    // sign; 0 when no digit comes first. Saturates at the int range.
    void setValue(const wxString& text);
    void setText(const wxString& text) { m_text = text; }
    // Unreadable colour texts keep the colour as it is.
    void setFgColor(const wxString& text);
    void setBgColor(const wxString& text);

    static int parseValue(const wxString& text);

private:
    int m_value = 0;
    wxString m_text;
    wxColour m_fgColor;
    wxColour m_bgColor;
    wxImage m_image;
};
