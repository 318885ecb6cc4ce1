// The firmware tool panel as a real window: its pages, its picture buttons
// from the device settings, and a tuner's run of the three buttons against
// the simulated N3, with the file-set dialogs and boxes answered.
#include "TransferFixture.h"
#include "firmware/MainPanel.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/notebook.h>

namespace {

const char* const PICTURES[] = {"downloadConfig.png", "generateConfig.png", "uploadFirmware.png", "uploadConfig.png"};

// The four settings that name the shipped pictures.
std::string pictureSettings()
{
    return "[devices/n3]\nICON_downloadConfig=downloadConfig.png\nICON_generateConfig=generateConfig.png\n"
           "ICON_uploadFirmware=uploadFirmware.png\nICON_uploadConfig=uploadConfig.png\n";
}

// The shipped pictures, copied into the test's icons folder.
void copyPictures()
{
    for (const char* name : PICTURES) {
        ASSERT_TRUE(wxCopyFile(wxString(ORVEX_TEST_SOURCE_DIR "/data/graphics/icons/") + name,
                               DirHelper::getDir(DIR_ICONS, true) + name));
    }
}

bool samePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    if (x.GetSize() != y.GetSize()) {
        return false;
    }
    return std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}

class FirmwarePanelTest : public TransferFixture
{
protected:
    MainPanel* makePanel(QuorDeskController* controller)
    {
        if (!frame) {
            frame = new wxFrame(nullptr, wxID_ANY, "orVEX");
            frame->Show();
        }
        auto* panel = new MainPanel(frame, 10, 20, 300, 100, controller);
        frame->Layout();
        gui::pumpEvents(2);
        return panel;
    }

    // The picture buttons of the Firmware page, in their row's order.
    static std::vector<wxBitmapButton*> firmwareButtons(MainPanel& panel)
    {
        std::vector<wxBitmapButton*> out;
        for (wxWindow* box : panel.getNotebook()->GetPage(0)->GetChildren()) {
            for (wxWindow* w : box->GetChildren()) {
                if (auto* b = dynamic_cast<wxBitmapButton*>(w)) {
                    out.push_back(b);
                }
            }
        }
        return out;
    }
};

} // namespace

TEST_F(FirmwarePanelTest, PagesAndPictureButtonsFollowTheDeviceSettings)
{
    struct Case
    {
        const char* what;
        std::string settings;
        std::vector<bool> enabled; // the buttons there, in order
    };
    const Case cases[] = {
        // The default names end in ".png1": nothing is found.
        {"no settings", "", {}},
        {"four settings", pictureSettings(), {true, false, false, false}},
        // A fresh program folder names the shipped pictures.
        {"shipped settings", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/orvex.cfg"), {true, false, false, false}},
        // A picture that cannot be read leaves its button out; the others keep their order.
        {"one missing", pictureSettings() + "ICON_generateConfig=nothing-here.png\n", {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        programFolder(dir, c.settings);
        copyPictures();
        MainPanel* panel = makePanel(nullptr);

        wxNotebook* notebook = panel->getNotebook();
        ASSERT_EQ(notebook->GetPageCount(), 3u);
        EXPECT_EQ(notebook->GetPageText(0), "Firmware");
        EXPECT_EQ(notebook->GetPageText(1), "Config");
        EXPECT_EQ(notebook->GetPageText(2), "Debug");

        const std::vector<wxBitmapButton*> buttons = firmwareButtons(*panel);
        ASSERT_EQ(buttons.size(), c.enabled.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->IsEnabled(), c.enabled[i]) << i;
            EXPECT_EQ(buttons[i]->GetBitmapLabel().GetSize(), wxSize(48, 48)) << i;
        }
        if (buttons.size() == 4) {
            const char* const tips[] = {"Download Config", "Generate Config", "Upload Firmware", "Upload Config"};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(buttons[i]->GetToolTipText(), tips[i]) << i;
            }
        }
        if (!buttons.empty()) {
            EXPECT_EQ(buttons[0], panel->getDownloadButton());
            EXPECT_EQ(buttons.back(), panel->getUploadConfigButton());
        }
        EXPECT_EQ(panel->getGenerateButton() != nullptr, c.enabled.size() == 4);

        // The Config page's button shows the stock information picture.
        EXPECT_TRUE(samePixels(panel->getConfigButton()->GetBitmapLabel(),
                               wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER)));
        EXPECT_EQ(panel->m_debugText->GetParent(), notebook->GetPage(2));
        panel->Destroy();
        ConfigHelper::closeAll();
    }
}

TEST_F(FirmwarePanelTest, ATunersRunOfTheThreeButtonsOnTheSimulatedUnit)
{
    start("SerialBufferSize=8\n" + pictureSettings());
    copyPictures();
    writeSampleProject();
    writeImage("quor.hex", {0, 1, 2, 3});
    MainPanel* panel = makePanel(rig->controller.get());
    wxBitmapButton* download = panel->getDownloadButton();
    wxBitmapButton* uploadFirmware = panel->getUploadFirmwareButton();
    wxBitmapButton* uploadConfig = panel->getUploadConfigButton();
    ASSERT_TRUE(download && uploadFirmware && uploadConfig);

    // A cancelled download leaves the next step closed.
    answerFileSet({}, wxID_CANCEL);
    gui::click(download);
    EXPECT_FALSE(uploadFirmware->IsEnabled());
    EXPECT_TRUE(rig->controller->isECUOnline());

    // A silent unit: the communication-problem box, still closed.
    answerFileSet([this](Unidlg2Test&) {
        SimFaults f;
        f.silent = true;
        rig->ecu.unit.setFaults(f);
    });
    answerBox();
    gui::click(download);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message, PROBLEM);
    EXPECT_TRUE(boxes.back().hasParent);
    EXPECT_FALSE(uploadFirmware->IsEnabled());
    EXPECT_FALSE(wxFileExists(project.file("mcd-saved.txt")));
    rig->ecu.unit.setFaults(SimFaults());
    ASSERT_TRUE(rig->waitLive());

    // The download saves both dumps, says so and opens the firmware upload.
    panel->m_debugText->Clear();
    answerFileSet();
    answerBox();
    const size_t shown = boxes.size();
    gui::click(download);
    EXPECT_EQ(fileSetTitles.back(), "Download Config Files");
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_TRUE(boxes.back().message.StartsWith("The ECU's configuration was saved in both files:\n"));
    EXPECT_NE(readFileBytes(project.file("mcd-saved.txt")).find("reqFuel=5A"), std::string::npos);
    EXPECT_NE(readFileBytes(project.file("mct-saved.txt")).find("j[0]="), std::string::npos);
    const wxString debugText = panel->m_debugText->GetValue();
    EXPECT_TRUE(debugText.StartsWith("# FirmwareCompilationTime: Mar 14 2011 10:22:31\n")) << debugText;
    EXPECT_TRUE(debugText.Contains("\nreqFuel=5A\n")) << debugText;
    EXPECT_TRUE(uploadFirmware->IsEnabled());
    EXPECT_FALSE(uploadConfig->IsEnabled());
    EXPECT_FALSE(panel->getGenerateButton()->IsEnabled());

    // A cancelled firmware upload opens the configuration upload all the same.
    answerFileSet({}, wxID_CANCEL);
    gui::click(uploadFirmware);
    EXPECT_TRUE(uploadConfig->IsEnabled());
    EXPECT_TRUE(rig->controller->isECUOnline());

    answerFileSet();
    answerBox();
    gui::click(uploadFirmware);
    EXPECT_EQ(fileSetTitles.back(), "Upload Firmware N3");
    EXPECT_EQ(boxes.back().message, IDENTICAL);
    EXPECT_EQ(rig->ecu.unit.bootLoader().page(3), hexgen::pattern(256, 3u));
    EXPECT_TRUE(panel->m_debugText->GetValue().Contains("Erase OK!\n"));
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
    ASSERT_TRUE(rig->waitLive());

    answerFileSet();
    answerBox();
    gui::click(uploadConfig);
    EXPECT_EQ(fileSetTitles.back(), "Upload Config Files");
    EXPECT_EQ(boxes.back().message, "Firmware config is identical!") << panel->m_debugText->GetValue();
    EXPECT_TRUE(rig->controller->isECUOnline());
    // Nothing closes a button again.
    EXPECT_TRUE(uploadFirmware->IsEnabled());
    EXPECT_TRUE(uploadConfig->IsEnabled());
}
