// The file-set dialog as a real window over a temporary orvex.cfg: boxes
// and rows per operation, marks and OK from the disk, the row handlers,
// and the project row's Load, Save and Delete.
#include "FileSetView.h"
#include "projects/WindowFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fileset::boxTitles;
using fileset::cells;
using fileset::Names;

struct Operation
{
    const char* type;
    const char* label;
    const char* title;
    const char* second; // the box after "Base"
};

const Operation FIRMWARE = {"firmware", "Upload", "Upload Firmware N3", "Patch Files"};
const Operation CONFIG = {"config", "Verify", "Verify Config Files", "Config Files"};
const Operation CONFIG_UPLOAD = {"config_upload", "Upload", "Upload Config Files", "Config Files"};
const Operation DOWNLOAD = {"config_download", "Download", "Download Config Files", "Config Files"};

bool sameBitmap(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    return ia.GetSize() == ib.GetSize() &&
           std::equal(ia.GetData(), ia.GetData() + ia.GetWidth() * ia.GetHeight() * 3, ib.GetData());
}

void tick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(on ? 1 : 0);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

class FileSetDialogTest : public WindowTest
{
protected:
    // A project "golf" whose base folder is project: the default file set
    // lives there.
    void SetUp() override
    {
        WindowTest::SetUp();
        ProjectStore::setSessionDir("golf", project.path());
    }

    // Built in the order the transfer operations build it.
    Unidlg2Test* open(const Operation& op)
    {
        auto* dialog = keep(new Unidlg2Test(nullptr, wxID_ANY));
        dialog->setActionLabel(op.label);
        dialog->SetTitle(op.title);
        dialog->setConfigType(op.type);
        dialog->addBox("Project selection");
        dialog->addSessionRow();
        dialog->addBox("Base");
        dialog->addBox(op.second);
        dialog->openSession(ProjectStore::getCurrentSession());
        return dialog;
    }

    template <typename T>
    static T* named(Unidlg2Test* dialog, const wxString& name)
    {
        return dynamic_cast<T*>(dialog->FindWindow(name));
    }
    static bool okEnabled(Unidlg2Test* dialog) { return fileset::okEnabled(*dialog); }
    static bool markedValid(Unidlg2Test* dialog, const wxString& name)
    {
        return sameBitmap(named<wxStaticBitmap>(dialog, name + "_bmap")->GetBitmap(), dialog->getValidMark());
    }
    static void type(Unidlg2Test* dialog, const wxString& name, const wxString& text)
    {
        named<wxTextCtrl>(dialog, name + "_ctrl")->SetValue(text);
    }
    void writeConfigFiles()
    {
        project.write("config/global.h", "struct config_t {\n uint8_t a;\n};\n");
        project.write("config/config.txt", "a=01\n");
        project.write("config/tables.txt", "");
    }

    TempDir project;
};

} // namespace

TEST_F(FileSetDialogTest, BoxesRowsAndCellsPerOperation)
{
    const struct
    {
        Operation op;
        Names base;
        Names second;
        size_t items;
    } cases[] = {
        {FIRMWARE,
         {"-", "Base", "Base_ctrl", "Base_bmap", "-", "Base_button",
          "-", "Hex file", "Hex file_ctrl", "Hex file_bmap", "-", "Hex file_button"},
         {"-", "Air patch file", "Air patch file_ctrl", "Air patch file_bmap", "Air patch file_chkbox", "Air patch file_button",
          "-", "Coolant patch file", "Coolant patch file_ctrl", "Coolant patch file_bmap", "Coolant patch file_chkbox",
          "Coolant patch file_button"},
         4},
        {CONFIG,
         {"-", "Base", "Base_ctrl", "Base_bmap", "-", "Base_button",
          "-", "Global header", "Global header_ctrl", "Global header_bmap", "-", "Global header_button"},
         {"staticText", "ADD_LINE_COMBO", "ID_BITMAPBUTTON1", "-", "-", "-",
          "Delete Line", "Config Name", "Config File", "Valid", "Upload", "File select",
          "ID_BITMAPBUTTON1", "Config", "Config_ctrl", "Config_bmap", "Config_chkbox", "Config_button",
          "ID_BITMAPBUTTON1", "Tables", "Tables_ctrl", "Tables_bmap", "Tables_chkbox", "Tables_button"},
         4},
        {CONFIG_UPLOAD,
         {"-", "Base", "Base_ctrl", "Base_bmap", "-", "Base_button",
          "-", "Global header", "Global header_ctrl", "Global header_bmap", "-", "Global header_button"},
         // Download targets come first, before the add-line row exists.
         {"-", "mcd file", "mcd file_ctrl", "-", "-", "mcd file_button",
          "-", "mct file", "mct file_ctrl", "-", "-", "mct file_button",
          "staticText", "ADD_LINE_COMBO", "ID_BITMAPBUTTON1", "-", "-", "-",
          "Delete Line", "Config Name", "Config File", "Valid", "Upload", "File select",
          "ID_BITMAPBUTTON1", "Config", "Config_ctrl", "Config_bmap", "Config_chkbox", "Config_button",
          "ID_BITMAPBUTTON1", "Tables", "Tables_ctrl", "Tables_bmap", "Tables_chkbox", "Tables_button"},
         6},
        // The header lists the keys the scalar dump is checked against.
        {DOWNLOAD,
         {"-", "Base", "Base_ctrl", "Base_bmap", "-", "Base_button",
          "-", "Global header", "Global header_ctrl", "Global header_bmap", "-", "Global header_button"},
         {"-", "mcd file", "mcd file_ctrl", "-", "-", "mcd file_button",
          "-", "mct file", "mct file_ctrl", "-", "-", "mct file_button"},
         4},
        {{"other", "Go", "Other", "Config Files"}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op.type);
        Unidlg2Test* dialog = open(c.op);
        EXPECT_EQ(dialog->GetTitle(), c.op.title);
        EXPECT_EQ(dynamic_cast<wxStaticBoxSizer*>(dialog->GetSizer())->GetStaticBox()->GetLabel(), "Label");
        EXPECT_EQ(boxTitles(*dialog), (Names{"Project selection", "Base", c.op.second}));
        // The outer box holds the three boxes, then its empty grid, the line and the buttons.
        EXPECT_EQ(dialog->GetSizer()->GetItemCount(), 6u);
        EXPECT_EQ(cells(*dialog, "Project selection"),
                  (Names{"-", "staticText", "SELECT_SES_COMBO", "SELECT_SES_LOAD", "SELECT_SES_SAVE", "SELECT_SES_DEL"}));
        EXPECT_EQ(named<wxComboBox>(dialog, "SELECT_SES_COMBO")->GetValue(), "golf");
        EXPECT_EQ(cells(*dialog, "Base"), c.base);
        EXPECT_EQ(cells(*dialog, c.op.second), c.second);
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        EXPECT_EQ(ok->GetLabelText(), c.op.label);
        EXPECT_EQ(dynamic_cast<wxButton*>(dialog->GetDefaultItem()), ok);
        if (!c.base.empty()) {
            EXPECT_EQ(named<wxTextCtrl>(dialog, "Base_ctrl")->GetValue(), project.path());
        }
        EXPECT_EQ(dialog->getItems().GetCount(), c.items);
        closeWindows();
    }

    // A label set after the first box comes too late for the button.
    auto* late = keep(new Unidlg2Test(nullptr, wxID_ANY));
    late->addBox("Project selection");
    late->setActionLabel("Verify");
    EXPECT_EQ(dynamic_cast<wxButton*>(late->FindWindow(wxID_OK))->GetLabelText(), "OK");
}

TEST_F(FileSetDialogTest, MarksAndOkFollowTheFilesOnDisk)
{
    Unidlg2Test* dialog = open(CONFIG);
    // global.h is missing: its mandatory row keeps OK off.
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_TRUE(markedValid(dialog, "Base"));
    EXPECT_FALSE(markedValid(dialog, "Global header"));
    EXPECT_FALSE(markedValid(dialog, "Config"));

    writeConfigFiles();
    type(dialog, "Config", "config/config.txt"); // a change re-reads the disk
    EXPECT_TRUE(okEnabled(dialog));
    for (const char* name : {"Base", "Global header", "Config", "Tables"}) {
        EXPECT_TRUE(markedValid(dialog, name)) << name;
    }

    ASSERT_TRUE(wxRemoveFile(project.file("config/tables.txt")));
    type(dialog, "Config", "config/config.txt");
    EXPECT_FALSE(markedValid(dialog, "Tables"));
    EXPECT_FALSE(okEnabled(dialog));
    // An unticked row does not count; its field is off and its item inactive.
    auto* tables = named<wxCheckBox>(dialog, "Tables_chkbox");
    tick(tables, false);
    EXPECT_TRUE(okEnabled(dialog));
    EXPECT_FALSE(named<wxTextCtrl>(dialog, "Tables_ctrl")->IsEnabled());
    FirmwareConfigItem* item = dialog->findItem("Tables_chkbox");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->m_active);
    tick(tables, true);
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_TRUE(item->m_active);

    // A typed name goes into the item as typed.
    type(dialog, "Tables", "config/config.txt");
    EXPECT_EQ(item->m_value, "config/config.txt");
    EXPECT_TRUE(okEnabled(dialog));
}

TEST_F(FileSetDialogTest, BrowseStoresARelativeOrAbsolutePathAndTicksTheRow)
{
    Unidlg2Test* dialog = open(FIRMWARE);
    project.write("quor.hex", ":00000001FF\n");
    project.write("matfactor/air 1.air", ":00000001FF\n");
    TempDir elsewhere;
    elsewhere.write("cold.clt", ":00000001FF\n");

    struct Seen
    {
        wxString folder, wildcard, message;
    };
    std::vector<Seen> seen;
    auto choose = [&seen](const wxString& path) {
        gui::ModalAnswers::get().expect([&seen, path](wxDialog* d) {
            auto* chooser = dynamic_cast<wxFileDialog*>(d);
            EXPECT_NE(chooser, nullptr);
            if (!chooser) {
                return wxID_CANCEL;
            }
            seen.push_back({chooser->GetDirectory(), chooser->GetWildcard(), chooser->GetMessage()});
            if (path.empty()) {
                return wxID_CANCEL;
            }
            gui::pickFile(chooser, path);
            return wxID_OK;
        });
    };
    auto browse = [dialog](const wxString& name) { gui::click(dialog->FindWindow(name + "_button")); };

    WorkingDirectory::initCwd(project.path());
    // Cancel changes nothing.
    FirmwareConfigItem* air = dialog->findItem("Air patch file_button");
    ASSERT_NE(air, nullptr);
    choose("");
    browse("Air patch file");
    EXPECT_FALSE(air->m_active);
    EXPECT_FALSE(named<wxCheckBox>(dialog, "Air patch file_chkbox")->GetValue());
    EXPECT_EQ(air->m_value, "");

    // The air patch opens in "matfactor" below its folder; a file below
    // the parent path (the start folder: the patch has no parent) is
    // stored relative to it.
    choose(project.file("matfactor/air 1.air"));
    browse("Air patch file");
    EXPECT_EQ(air->m_value, "matfactor/air 1.air");
    EXPECT_TRUE(air->m_active);
    EXPECT_TRUE(named<wxCheckBox>(dialog, "Air patch file_chkbox")->GetValue());
    EXPECT_TRUE(named<wxTextCtrl>(dialog, "Air patch file_ctrl")->IsEnabled());
    EXPECT_TRUE(markedValid(dialog, "Air patch file"));

    // Outside the parent path the absolute path is kept.
    choose(elsewhere.file("cold.clt"));
    browse("Coolant patch file");
    EXPECT_EQ(dialog->findItem("Coolant patch file_ctrl")->m_value, elsewhere.file("cold.clt"));

    choose(project.file("quor.hex"));
    browse("Hex file");
    EXPECT_EQ(dialog->findItem("Hex file_ctrl")->m_value, "quor.hex");
    EXPECT_TRUE(okEnabled(dialog));

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].folder, project.path() + "/matfactor");
    EXPECT_EQ(seen[0].wildcard, "Air patch files (*.air)|*.air;*.AIR|All files (*)|*");
    EXPECT_EQ(seen[0].message, "File select:");
    // Now in "matfactor": not appended twice.
    EXPECT_EQ(seen[1].folder, project.path() + "/matfactor");
    EXPECT_EQ(seen[2].folder, project.path() + "/coolantfactor");
    EXPECT_EQ(seen[2].wildcard, "Coolant patch files (*.clt)|*.clt;*.CLT|All files (*)|*");
    EXPECT_EQ(seen[3].folder, project.path());
    EXPECT_EQ(seen[3].wildcard, "Hex files (*.hex)|*.hex;*.HEX|All files (*)|*");

    // A folder row asks the store's folder chooser and takes its answer.
    TempDir other;
    wxString startedIn;
    WindowHooks::setDirChooserHook([&](wxWindow*, const wxString& title, const wxString& start) {
        EXPECT_EQ(title, "Directory select:");
        startedIn = start;
        return other.path();
    });
    browse("Base");
    EXPECT_EQ(startedIn, wxFileName(project.path()).GetPath());
    EXPECT_EQ(dialog->getBaseItem()->m_value, other.path() + "/");
    EXPECT_FALSE(okEnabled(dialog)); // quor.hex is not in the new base folder
    // The working directory stays where it was.
    EXPECT_EQ(wxGetCwd(), project.path());

    // An image outside the base folder is stored absolute and found there.
    const wxString image = elsewhere.write("other.hex", ":00000001FF\n");
    choose(image);
    browse("Hex file");
    EXPECT_EQ(dialog->findItem("Hex file_ctrl")->m_value, image);
    EXPECT_TRUE(markedValid(dialog, "Hex file"));
    EXPECT_TRUE(okEnabled(dialog));
}

TEST_F(FileSetDialogTest, AddedAndDeletedLinesKeepRowsItemsAndOkInStep)
{
    writeConfigFiles();
    Unidlg2Test* dialog = open(CONFIG);
    EXPECT_TRUE(okEnabled(dialog));
    auto* combo = named<wxComboBox>(dialog, "ADD_LINE_COMBO");
    EXPECT_EQ(combo->GetValue(), "IAC");
    // The first picture button is the add-line row's.
    auto* add = named<wxBitmapButton>(dialog, "ID_BITMAPBUTTON1");
    ASSERT_NE(add, nullptr);
    const size_t before = dialog->getItems().GetCount();

    gui::click(add);
    // The new line is empty and ticked: OK goes off at once.
    EXPECT_EQ(dialog->getItems().GetCount(), before + 1);
    FirmwareConfigItem* iac = dialog->getItems().Last();
    EXPECT_EQ(iac->m_name, "IAC");
    EXPECT_EQ(iac->m_type, "config");
    EXPECT_EQ(iac->m_parent, dialog->getBaseItem());
    EXPECT_TRUE(named<wxCheckBox>(dialog, "IAC_chkbox")->GetValue());
    EXPECT_FALSE(okEnabled(dialog));

    // The same name again is ignored; the new row can be deleted.
    gui::click(add);
    EXPECT_EQ(dialog->getItems().GetCount(), before + 1);
    Names rows = cells(*dialog, "Config Files");
    ASSERT_EQ(rows.size(), 5u * 6);
    EXPECT_EQ(rows[24], "ID_BITMAPBUTTON1");
    EXPECT_EQ(rows[25], "IAC");

    wxWindow* remove = nullptr;
    for (wxWindow* w : add->GetParent()->GetChildren()) {
        if (w->GetName() == "ID_BITMAPBUTTON1") {
            remove = w; // the last picture button: the new row's
        }
    }
    gui::click(remove);
    EXPECT_EQ(dialog->getItems().GetCount(), before);
    EXPECT_TRUE(okEnabled(dialog));
    EXPECT_EQ(named<wxWindow>(dialog, "IAC_ctrl"), nullptr);
    gui::pumpEvents();
    EXPECT_EQ(cells(*dialog, "Config Files").size(), 4u * 6);

    // After the delete the name can be added again.
    combo->SetValue("IAC");
    gui::click(add);
    EXPECT_NE(named<wxWindow>(dialog, "IAC_ctrl"), nullptr);
    EXPECT_EQ(dialog->getItems().GetCount(), before + 1);
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->GetDefaultItem()), dialog->FindWindow(wxID_OK));
}

TEST_F(FileSetDialogTest, DeletingOneOfTwoSameNamedRowsRemovesOnlyItsOwnItem)
{
    // A stored header item that shares its name with a default config item.
    settings("[sessions/golf/base/0]\ntype=base\nname=Base\nvalue=" + project.path().ToStdString() +
             "\nisFile=0\nmandatory=1\n"
             "[sessions/golf/header/0]\ntype=header\nname=Tables\nvalue=global.h\nparent=Base\nmandatory=0\n");
    ProjectStore::setCurrentSession("golf");
    Unidlg2Test* dialog = open(CONFIG);
    // Rows made before the add-line row have no delete button; after a
    // reload every row that is not mandatory has one.
    EXPECT_EQ(cells(*dialog, "Base")[6], "-");
    gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
    ASSERT_EQ(cells(*dialog, "Base")[6], "ID_BITMAPBUTTON1");
    ASSERT_EQ(dialog->getItems().GetCount(), 4u);
    FirmwareConfigItem* header = dialog->getItems()[1];
    FirmwareConfigItem* tables = dialog->getItems()[3];
    ASSERT_EQ(header->m_type, "header");
    ASSERT_EQ(tables->m_name, "Tables");

    wxWindow* configBox = nullptr;
    wxWindow* baseBox = nullptr;
    for (wxWindow* w : dialog->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBox*>(w)) {
            (box->GetLabel() == "Base" ? baseBox : box->GetLabel() == "Config Files" ? configBox : w) = box;
        }
    }
    ASSERT_TRUE(baseBox && configBox);
    // Each row's box acts on its own item, whatever the name.
    tick(dynamic_cast<wxCheckBox*>(configBox->FindWindow("Tables_chkbox")), false);
    EXPECT_FALSE(tables->m_active);
    EXPECT_TRUE(header->m_active);

    gui::click(baseBox->FindWindow("ID_BITMAPBUTTON1"));
    gui::pumpEvents();
    EXPECT_EQ(dialog->getItems().GetCount(), 3u);
    EXPECT_EQ(dialog->getItems().Index(header), wxNOT_FOUND);
    EXPECT_NE(dialog->getItems().Index(tables), wxNOT_FOUND);
    EXPECT_EQ(cells(*dialog, "Base").size(), 6u);
    EXPECT_EQ(cells(*dialog, "Config Files").size(), 4u * 6);
    EXPECT_NE(configBox->FindWindow("Tables_ctrl"), nullptr);
}

TEST_F(FileSetDialogTest, SaveLoadAndDeleteRoundTripThroughTheSettings)
{
    settings("currSession=golf\n[sessions/golf/firmware/0]\ntype=firmware\nname=Hex file\nvalue=keep.hex\n"
             "[sessions/polo/params]\nA=1\n");
    ProjectStore::setSessionDir("golf", project.path());
    writeConfigFiles();
    Unidlg2Test* dialog = open(CONFIG);
    auto* combo = named<wxComboBox>(dialog, "SELECT_SES_COMBO");
    EXPECT_EQ(combo->GetCount(), 2u);
    gui::click(dialog->FindWindow("ID_BITMAPBUTTON1")); // adds "IAC"
    type(dialog, "IAC", "etc/iac.txt");
    type(dialog, "Tables", "etc/t2.txt");
    auto save = [&](const wxString& name) {
        combo->SetValue(name);
        gui::click(dialog->FindWindow("SELECT_SES_SAVE"));
    };

    save("golf");
    EXPECT_EQ(combo->GetString(0), "golf");
    EXPECT_EQ(combo->GetCount(), 3u); // listed twice
    const SettingsEntryMap iac = savedGroup("/sessions/golf/config/2");
    EXPECT_EQ(iac.at("name"), "IAC");
    EXPECT_EQ(iac.at("value"), "etc/iac.txt");
    EXPECT_EQ(iac.at("parent"), "Base");
    EXPECT_EQ(iac.at("active"), "1");
    EXPECT_EQ(savedGroup("/sessions/golf/header/0").at("value"), "config/global.h");
    EXPECT_EQ(savedGroup("/sessions/golf/base/0").at("value"), project.path());
    // The firmware group is not this dialog's: it stays.
    EXPECT_EQ(savedGroup("/sessions/golf/firmware/0").at("value"), "keep.hex");
    EXPECT_TRUE(savedGroup("/sessions/golf/config/3").empty());
    // The keys in the order written, numbered per type from 0.
    const std::string text = fileBytes();
    const size_t group = text.find("[sessions/golf/config/0]");
    ASSERT_NE(group, std::string::npos);
    const std::string keys = text.substr(group, text.find("[", group + 1) - group);
    size_t at = 0;
    for (const char* key : {"type=", "name=", "value=", "parent=", "mandatory=", "isFile=", "active="}) {
        const size_t next = keys.find(key, at);
        EXPECT_NE(next, std::string::npos) << key;
        at = next;
    }
    EXPECT_NE(text.find("currSession=golf"), std::string::npos);

    // Load brings back the stored set: an edit since is gone.
    type(dialog, "Tables", "etc/changed.txt");
    gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
    EXPECT_EQ(named<wxTextCtrl>(dialog, "Tables_ctrl")->GetValue(), "etc/t2.txt");
    EXPECT_EQ(named<wxTextCtrl>(dialog, "IAC_ctrl")->GetValue(), "etc/iac.txt");
    EXPECT_EQ(dialog->getItems().GetCount(), 5u);
    // Loading another project shows its stored items, the defaults where
    // it has none, and makes it current.
    combo->SetValue("polo");
    gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
    EXPECT_EQ(ProjectStore::getCurrentSession(), "polo");
    EXPECT_EQ(named<wxTextCtrl>(dialog, "Tables_ctrl")->GetValue(), "config/tables.txt");
    EXPECT_EQ(named<wxWindow>(dialog, "IAC_ctrl"), nullptr);

    // Delete removes the picked project from the settings and the list;
    // the rows stay. The current one is refused: golf is loaded back first.
    combo->SetValue("golf");
    gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
    combo->SetSelection(combo->FindString("polo"));
    gui::ModalAnswers::get().expectId(wxID_YES);
    gui::click(dialog->FindWindow("SELECT_SES_DEL"));
    EXPECT_TRUE(savedGroup("/sessions/polo/params").empty());
    EXPECT_EQ(combo->FindString("polo"), wxNOT_FOUND);
    EXPECT_EQ(combo->GetValue(), "golf");
    EXPECT_NE(named<wxWindow>(dialog, "Tables_ctrl"), nullptr);

    // Names the store cannot take touch nothing.
    const std::string stored = fileBytes();
    const size_t listed = combo->GetCount();
    for (const char* refused : {"", "  ", "a/b", "a\\b", ".", ".."}) {
        LogCapture log;
        combo->SetValue(refused);
        for (const char* button : {"SELECT_SES_SAVE", "SELECT_SES_LOAD", "SELECT_SES_DEL"}) {
            gui::click(dialog->FindWindow(button));
        }
        EXPECT_EQ(log.count("refused project name"), 3) << refused;
        EXPECT_EQ(combo->GetCount(), listed);
        EXPECT_EQ(combo->GetValue(), refused);
    }
    EXPECT_EQ(fileBytes(), stored);
    EXPECT_NE(named<wxWindow>(dialog, "Tables_ctrl"), nullptr);
}

// A hand-edited project: Save replaces its file set in one save. On a disk
// with no room for the new text that save fails: the file stays as it was,
// byte for byte, a box says so and the rows stay for another try. An item
// written without a "type" shows in its group's box and is saved back
// there, still without one.
TEST_F(FileSetDialogTest, SaveIsOneWriteAndAFailedOneKeepsTheFile)
{
    settings("# golf, by hand\ncurrSession=golf\n[sessions/golf/base/0]\ntype=base\nname=Base\nvalue=" +
             project.path().utf8_string() +
             "\n[sessions/golf/config/0]\n; no type here\nname=IAC\nvalue=etc/iac.txt\nparent=Base\n"
             "[sessions/golf/config/1]\ntype=config\nname=Tables\nvalue=etc/tables.txt\nparent=Base\n"
             "[sessions/golf/firmware/0]\ntype=firmware\nname=Hex file\nvalue=keep.hex\n");
    ProjectStore::setSessionDir("golf", project.path());
    writeConfigFiles();
    Unidlg2Test* dialog = open(CONFIG);
    const auto* iacRow = named<wxTextCtrl>(dialog, "IAC_ctrl");
    EXPECT_TRUE(iacRow && iacRow->GetValue() == "etc/iac.txt") << "shown in its group's box";
    type(dialog, "Tables", "etc/a-longer-name-for-the-tables.txt");
    const std::string before = fileBytes();
    const wxString path = ConfigHelper::getConfigFile(ConfigHelper::MAIN);

    gui::ModalAnswers::get().expectId(wxID_OK);
    {
        FileSizeLimit full(before.size()); // the old text fits, nothing longer
        gui::click(dialog->FindWindow("SELECT_SES_SAVE"));
    }
    EXPECT_EQ(fileBytes(), before);
    const auto& boxes = gui::ModalAnswers::get().shown();
    EXPECT_TRUE(!boxes.empty() && boxes.back().message == "Settings could not be saved: " + path);
    EXPECT_EQ(named<wxTextCtrl>(dialog, "Tables_ctrl")->GetValue(), "etc/a-longer-name-for-the-tables.txt");
    EXPECT_EQ(named<wxComboBox>(dialog, "SELECT_SES_COMBO")->GetString(0), "golf") << "not listed again";
    const size_t listed = named<wxComboBox>(dialog, "SELECT_SES_COMBO")->GetCount();

    // With room, the same Save writes the set.
    gui::click(dialog->FindWindow("SELECT_SES_SAVE"));
    EXPECT_EQ(named<wxComboBox>(dialog, "SELECT_SES_COMBO")->GetCount(), listed + 1);
    const std::string after = fileBytes();
    EXPECT_EQ(after.rfind("# golf, by hand\n", 0), 0u);
    EXPECT_EQ(savedGroup("/sessions/golf/config/1").at("value"), "etc/a-longer-name-for-the-tables.txt");
    SettingsEntryMap iac = savedGroup("/sessions/golf/config/0");
    EXPECT_EQ(iac["name"], "IAC");
    EXPECT_EQ(iac["value"], "etc/iac.txt");
    EXPECT_EQ(iac.count("type"), 0u);
    EXPECT_EQ(savedGroup("/sessions/golf/firmware/0").at("value"), "keep.hex");
}

// Delete asks first; No keeps the project and its list entry.
TEST_F(FileSetDialogTest, DeleteAsksFirst)
{
    settings("currSession=golf\n[sessions/polo/params]\nA=1\n");
    ProjectStore::setSessionDir("golf", project.path());
    Unidlg2Test* dialog = open(CONFIG);
    auto* combo = named<wxComboBox>(dialog, "SELECT_SES_COMBO");
    combo->SetSelection(combo->FindString("polo"));
    const std::string before = fileBytes();
    gui::ModalAnswers::get().expectId(wxID_NO);
    gui::click(dialog->FindWindow("SELECT_SES_DEL"));
    const auto& boxes = gui::ModalAnswers::get().shown();
    EXPECT_TRUE(!boxes.empty() && boxes.back().message == "Delete project \"polo\" and all its settings?");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_NE(combo->FindString("polo"), wxNOT_FOUND);
    gui::ModalAnswers::get().expectId(wxID_YES);
    gui::click(dialog->FindWindow("SELECT_SES_DEL"));
    EXPECT_TRUE(savedGroup("/sessions/polo/params").empty());
    EXPECT_EQ(combo->FindString("polo"), wxNOT_FOUND);
}

// Load followed by Cancel leaves the project that was current, in memory
// and in the settings; Load followed by OK makes the loaded one current.
TEST_F(FileSetDialogTest, LoadThenCancelKeepsTheCurrentProject)
{
    for (const int end : {wxID_CANCEL, wxID_OK}) {
        settings("currSession=golf\n[sessions/golf/firmware/0]\ntype=firmware\nname=Hex file\nvalue=g.hex\n"
                 "[sessions/polo/firmware/0]\ntype=firmware\nname=Hex file\nvalue=p.hex\n");
        ProjectStore::setCurrentSession("golf");
        Unidlg2Test* dialog = open(FIRMWARE);
        gui::ModalAnswers::get().expect([&](wxDialog*) {
            named<wxComboBox>(dialog, "SELECT_SES_COMBO")->SetValue("polo");
            gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
            EXPECT_EQ(named<wxTextCtrl>(dialog, "Hex file_ctrl")->GetValue(), "p.hex");
            return end;
        });
        EXPECT_EQ(dialog->ShowModal(), end);
        const wxString current = end == wxID_OK ? "polo" : "golf";
        EXPECT_EQ(ProjectStore::getCurrentSession(), current);
        EXPECT_NE(fileBytes().find("currSession=" + current.utf8_string() + "\n"), std::string::npos) << fileBytes();
        closeWindows();
    }
}

// The current project always names one that exists: its Delete is refused
// with a box that says why; a project deleted after another was loaded
// leaves the list and the combo's text, and Cancel does not make it current
// again, in memory or in orvex.cfg.
TEST_F(FileSetDialogTest, ACurrentProjectIsNotDeletedAndCancelBringsNoDeletedOneBack)
{
    settings("currSession=golf\n[sessions/golf/firmware/0]\ntype=firmware\nname=Hex file\nvalue=g.hex\n"
             "[sessions/polo/firmware/0]\ntype=firmware\nname=Hex file\nvalue=p.hex\n");
    ProjectStore::setCurrentSession("golf");
    Unidlg2Test* dialog = open(FIRMWARE);
    auto* combo = named<wxComboBox>(dialog, "SELECT_SES_COMBO");
    wxString refusal;
    gui::ModalAnswers::get().expect([&](wxDialog*) {
        // golf is current: refused, with the reason, and nothing changes.
        const std::string before = fileBytes();
        combo->SetValue("golf");
        gui::ModalAnswers::get().expect([&](wxDialog* box) {
            refusal = static_cast<wxMessageDialog*>(box)->GetMessage();
            return wxID_OK;
        });
        gui::click(dialog->FindWindow("SELECT_SES_DEL"));
        EXPECT_EQ(fileBytes(), before);
        EXPECT_NE(combo->FindString("golf"), wxNOT_FOUND);

        // polo loaded, golf deleted: gone from the file, the list and the text.
        combo->SetValue("polo");
        gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
        EXPECT_EQ(ProjectStore::getCurrentSession(), "polo");
        combo->SetSelection(combo->FindString("golf"));
        gui::ModalAnswers::get().expectId(wxID_YES);
        gui::click(dialog->FindWindow("SELECT_SES_DEL"));
        EXPECT_EQ(combo->FindString("golf"), wxNOT_FOUND);
        EXPECT_EQ(combo->GetValue(), "polo");
        return wxID_CANCEL;
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(refusal, "\"golf\" is the current project and is not deleted.\n"
                       "Load another project first; then this one can be deleted.");
    EXPECT_EQ(ProjectStore::getCurrentSession(), "polo");
    const std::string stored = fileBytes();
    EXPECT_NE(stored.find("currSession=polo\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("golf"), std::string::npos) << stored;
    EXPECT_TRUE(savedGroup("/sessions/golf/firmware/0").empty());

    // Opened again, the dialog shows the existing project only.
    closeWindows();
    dialog = open(FIRMWARE);
    combo = named<wxComboBox>(dialog, "SELECT_SES_COMBO");
    EXPECT_EQ(combo->GetValue(), "polo");
    EXPECT_EQ(combo->FindString("golf"), wxNOT_FOUND);
    EXPECT_EQ(named<wxTextCtrl>(dialog, "Hex file_ctrl")->GetValue(), "p.hex");

    // A project without a file set, loaded, is current in memory only: the
    // stored name of the one deleted next gives way to it.
    gui::ModalAnswers::get().expect([&](wxDialog*) {
        combo->SetValue("newcar");
        gui::click(dialog->FindWindow("SELECT_SES_LOAD"));
        combo->SetValue("polo");
        gui::ModalAnswers::get().expectId(wxID_YES);
        gui::click(dialog->FindWindow("SELECT_SES_DEL"));
        return wxID_CANCEL;
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(ProjectStore::getCurrentSession(), "newcar");
    EXPECT_NE(fileBytes().find("currSession=newcar\n"), std::string::npos) << fileBytes();
    EXPECT_EQ(fileBytes().find("polo"), std::string::npos) << fileBytes();
}
