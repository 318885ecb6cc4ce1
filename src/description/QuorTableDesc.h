#pragma once

#include <wx/string.h>

// One table of the ini's [TableEditor]: the constants holding the axes and
// the cells, the channels that mark the live cell, the cell number format
// and the two increments. Names are checked only by the table dialog.
class QuorTableDesc
{
public:
    // The table grid's own starting values, kept until a key line sets one.
    static constexpr int DEFAULT_NUMBER_WIDTH = 3;
    static constexpr int DEFAULT_NUMBER_PREC = 1;
    static constexpr double DEFAULT_CELL_STEP = 0.1;

    QuorTableDesc();
    virtual ~QuorTableDesc();

    const wxString& getXSTSymbol() const { return m_xSTSymbol; }
    const wxString& getXRTSymbol() const { return m_xRTSymbol; }
    const wxString& getYSTSymbol() const { return m_ySTSymbol; }
    const wxString& getYRTSymbol() const { return m_yRTSymbol; }
    const wxString& getZSTSymbol() const { return m_zSTSymbol; }
    const wxString& getTitle() const { return m_title; }
    const wxString& getName() const { return m_name; }
    int getNumberWidth() const { return m_numberWidth; }
    int getNumberPrec() const { return m_numberPrec; }
    double getLargeCellStep() const { return m_largeCellStep; }
    double getSmallCellStep() const { return m_smallCellStep; }

    void setXSTSymbol(const wxString& name) { m_xSTSymbol = name; }
    void setXRTSymbol(const wxString& name) { m_xRTSymbol = name; }
    void setYSTSymbol(const wxString& name) { m_ySTSymbol = name; }
    void setYRTSymbol(const wxString& name) { m_yRTSymbol = name; }
    void setZSTSymbol(const wxString& name) { m_zSTSymbol = name; }
    void setTitle(const wxString& title) { m_title = title; }
    void setName(const wxString& name) { m_name = name; }
    void setNumberWidth(int width) { m_numberWidth = width; }
    void setNumberPrec(int precision) { m_numberPrec = precision; }
    void setLargeCellStep(double step) { m_largeCellStep = step; }
    void setSmallCellStep(double step) { m_smallCellStep = step; }

private:
    wxString m_xSTSymbol;
    wxString m_xRTSymbol;
    wxString m_ySTSymbol;
    wxString m_yRTSymbol;
    wxString m_zSTSymbol;
    wxString m_title;
    wxString m_name;
    int m_numberWidth = DEFAULT_NUMBER_WIDTH;
    int m_numberPrec = DEFAULT_NUMBER_PREC;
    double m_largeCellStep = DEFAULT_CELL_STEP;
    double m_smallCellStep = DEFAULT_CELL_STEP;
};
