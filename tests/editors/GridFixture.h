#pragma once

#include "editors/QUORCellEditorDialog.h"
#include "editors/QUORTableEditor.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A grid that records the cells its value dialog changed.
class RecordingGrid : public QUORTableEditor
{
public:
    using QUORTableEditor::QUORTableEditor;
    void OnSingleCellChanged(int row, int col, double value) override
    {
        changes.push_back({row, col, value});
    }
    struct Change
    {
        int row, col;
        double value;
    };
    std::vector<Change> changes;
};

// A shown frame holding a panel holding the grid; counts the bell.
template <class Grid = RecordingGrid>
struct GridFrame
{
    explicit GridFrame(int rows, int cols, const wxSize& size = wxDefaultSize)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(20, 20), wxSize(900, 600));
        panel = new wxPanel(frame);
        grid = new Grid(panel, wxPoint(0, 0), size);
        grid->setDimensions(rows, cols);
        grid->SetSize(grid->getWidgetSize());
        grid->setBell([this] { ++bells; });
        frame->Show();
        gui::pumpEvents();
    }
    ~GridFrame()
    {
        frame->Destroy();
        gui::pumpEvents();
    }
    TableGridModel& m() { return grid->model(); }
    TableCells& cells() { return grid->model().cells(); }
    TableGridGeometry& geometry() { return grid->model().geometry(); }
    OperatingPointMark& mark() { return grid->model().mark(); }

    // A key press as wx delivers it; true when the grid passed it on.
    bool press(int code, bool ctrl = false, bool shift = false, bool alt = false)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.m_controlDown = ctrl;
        e.m_shiftDown = shift;
        e.m_altDown = alt;
        e.SetEventObject(grid);
        e.SetId(grid->GetId());
        grid->GetEventHandler()->ProcessEvent(e);
        return e.GetSkipped();
    }
    void mouse(wxEventType type, const wxPoint& at, bool ctrl = false)
    {
        wxMouseEvent e(type);
        e.m_x = at.x;
        e.m_y = at.y;
        e.m_controlDown = ctrl;
        e.SetEventObject(grid);
        e.SetId(grid->GetId());
        grid->GetEventHandler()->ProcessEvent(e);
    }
    wxPoint centre(int row, int col)
    {
        const wxRect r = geometry().getCellRect(row, col);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    Grid* grid = nullptr;
    int bells = 0;
};

// Answers the next value dialog: records its title and text, types text
// (unless null) and presses OK, or cancels.
struct DialogSeen
{
    wxString title;
    wxString text;
    wxPoint position;
};
inline void answerValueDialog(std::shared_ptr<DialogSeen> seen, const char* typed, bool ok = true)
{
    gui::ModalAnswers::get().expect([seen, typed, ok](wxDialog* d) {
        auto* dialog = dynamic_cast<QUORCellEditorDialog*>(d);
        if (dialog == nullptr) {
            return static_cast<int>(wxID_CANCEL);
        }
        seen->title = dialog->GetTitle();
        seen->text = dialog->getValueField()->GetValue();
        seen->position = dialog->GetPosition();
        if (!ok) {
            return static_cast<int>(wxID_CANCEL);
        }
        if (typed != nullptr) {
            dialog->getValueField()->SetValue(typed);
        }
        gui::click(dialog->getOkButton());
        return static_cast<int>(wxID_OK);
    });
}

// The labels and ids of a menu's items (separators as "-").
inline std::vector<std::pair<int, std::string>> menuItems(wxMenu& menu)
{
    std::vector<std::pair<int, std::string>> out;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        out.emplace_back(item->IsSeparator() ? -1 : item->GetId(),
                         item->IsSeparator() ? std::string("-") : item->GetItemLabel().ToStdString());
    }
    return out;
}

// The most frequent colour inside a rectangle of an image, its two-pixel
// rim left out: a cell's fill, whatever its text covers.
inline wxColour dominant(const wxImage& image, const wxRect& r)
{
    std::map<unsigned long, int> counts;
    for (int y = r.y + 2; y < r.y + r.height - 2; ++y) {
        for (int x = r.x + 2; x < r.x + r.width - 2; ++x) {
            ++counts[(static_cast<unsigned long>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8)
                     | image.GetBlue(x, y)];
        }
    }
    unsigned long best = 0;
    int most = -1;
    for (const auto& c : counts) {
        if (c.second > most) {
            most = c.second;
            best = c.first;
        }
    }
    return wxColour(static_cast<unsigned char>(best >> 16), static_cast<unsigned char>((best >> 8) & 255),
                    static_cast<unsigned char>(best & 255));
}
