/*
 * Paints the splash and shows how far the parse on the loader thread has come. The thread reports
 * to m_progress, whose notify passes a pair of total and position to m_handOff; the function given
 * to m_handOff in the constructor then moves the bar. The event target and the observer must be
 * set before the thread runs.
 */
#include "app/QuorInitialScreen.h"

#include "app/ConfigLoaderThread.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "widgets/ProgressBarObserverWidget.h"

#include <wx/dcbuffer.h>
#include <wx/stattext.h>

QuorInitialScreen::QuorInitialScreen(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style),
      m_handOff([this](const std::pair<int, int>& step) { m_progressBar->notify(step.first, step.second); })
{
    // wxAutoBufferedPaintDC needs this style: the paint handler draws the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(30, 0, 0));
    // Placed from the display: the splash covers it.
    const wxSize display = wxGetDisplaySize();
    // On a display of 1920 by 1080 the text starts at y 990 and the bar at y 1020, 1900 wide with
    // 10 pixels free on both sides.
    m_text = new wxStaticText(this, wxID_ANY, "Loading...", wxPoint(5, display.GetHeight() - 90));
    m_text->SetForegroundColour(wxColour(255, 255, 255));
    m_progressBar = new ProgressBarObserverWidget(this, wxID_ANY, wxPoint(10, display.GetHeight() - 60),
                                                  wxSize(display.GetWidth() - 20, 20), 0);
    m_progressBar->SetWindowStyleFlag(m_progressBar->GetWindowStyleFlag() | wxBORDER_SUNKEN);
    m_progressBar->setStyle(ProgressBar::PB_SHOW_TEXT);
    m_progressBar->setValue(0);
    m_loaderThread = std::make_unique<ConfigLoaderThread>();

    const wxString path = DirHelper::getDir(DIR_GRAPHICS, true) + "QuorLogo.png";
    // A missing or unreadable logo costs only the picture: the bitmap is left invalid and Render
    // skips it.
    if (!wxFileExists(path) || !m_logo.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        Logger::log(Logger::WARNING, "QuorInitialScreen: no logo in %s", path);
        m_logo = wxBitmap();
    }
    Bind(wxEVT_PAINT, &QuorInitialScreen::OnPaint, this);
}

QuorInitialScreen::~QuorInitialScreen()
{
    // The parse reports to this window: it ends before the window goes.
    m_loaderThread.reset();
}

void QuorInitialScreen::setText(const wxString& text)
{
    m_text->SetLabelText(text);
}

void QuorInitialScreen::setEventTarget(wxEvtHandler* target)
{
    m_loaderThread->setEventTarget(target);
}

bool QuorInitialScreen::startLoading()
{
    // The built-in name, whatever the "iniFile" setting says.
    setText("Loading: dedor3.ini ...");
    // Set before the thread starts, so that its first report already has a receiver.
    m_loaderThread->setProgressObserver(&m_progress);
    return m_loaderThread->run();
}

void QuorInitialScreen::ProgressHandOff::notify(int total, int position)
{
    // Touches no widget, because it runs on the loader thread.
    m_screen.m_handOff.hand(m_screen, std::make_pair(total, position));
}

void QuorInitialScreen::Render(wxDC& dc)
{
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_logo.IsOk()) {
        dc.DrawBitmap(m_logo, 5, 20, true);
    }
}

void QuorInitialScreen::OnPaint(wxPaintEvent&)
{
    // Buffered, so the cleared background and the logo reach the screen together, without flicker.
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
