/*
 * Turns counted reports into a percentage for the bar it inherits, and logs when the count reaches
 * its total.
 */
#include "widgets/ProgressBarObserverWidget.h"

#include "base/Logger.h"

ProgressBarObserverWidget::ProgressBarObserverWidget(wxWindow* parent, wxWindowID id,
                                                     const wxPoint& pos, const wxSize& size,
                                                     long style, const wxValidator& validator,
                                                     const wxString& name)
    : ProgressBar(parent, id, pos, size, style, validator, name)
{
}

void ProgressBarObserverWidget::notify(int total, int position)
{
    // Avoids dividing by zero. 30 of 120 shows 25; a position past the total exceeds 100, which
    // setValue() ignores.
    if (total != 0) {
        setValue(static_cast<double>(position) / total * 100.0);
    }
    if (total == position) {
        Logger::log(Logger::MESSAGE, "ProgressBarObserverWidget::notify end");
    }
}
