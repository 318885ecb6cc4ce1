/*
 * Checks how a toolbar layout file becomes a list of bars: which bars and items are kept, in which
 * order, and which bitmap and flag sizes follow from the attributes. Fragments are wrapped by
 * layout() and given to parseBytes() in memory, while read() is tried on files on disk. Both
 * report success as a bool and leave their result in bars(). oneBar() joins these steps for the
 * table of sizes, where one bar per case is enough.
 */
#include "app/GuiLayoutDesc.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::string layout(const std::string& bars)
{
    // The root has to be guiLayout with a small g; UnusableFilesGiveNoBars shows GuiLayout being
    // refused.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<guiLayout>" + bars + "</guiLayout>\n";
}

GuiLayoutDesc::Bar oneBar(const std::string& attributes)
{
    GuiLayoutDesc desc;
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. A failed parse therefore goes on to the last line, which gives a default Bar instead
    // of indexing an empty list.
    EXPECT_TRUE(desc.parseBytes(layout("<ToolBar name=\"b\" " + attributes + "/>")));
    EXPECT_EQ(desc.bars().size(), 1u);
    return desc.bars().empty() ? GuiLayoutDesc::Bar() : desc.bars()[0];
}

} // namespace

TEST(GuiLayoutDescTest, SizesFollowOrientationWithClamps)
{
    // Vertical bars clamp the flag size s to 24..256 and give a bitmap of s by s/4 - 5 and a width
    // of s + 3: 100 gives 100x20 and 103. Horizontal bars with icon size i give i by i and 4i + 8:
    // 24 gives 104. Text that isn't a whole number an int can hold falls back to 80 or 17.
    const struct
    {
        const char* attributes;
        wxSize bitmap;
        int flagWidth;
    } cases[] = {
        {"defaultOrientation=\"vertical\"", {80, 15}, 83},
        {"defaultOrientation=\"vertical\" FlagSize=\"100\"", {100, 20}, 103},
        {"defaultOrientation=\"vertical\" FlagSize=\"10\"", {24, 1}, 27},
        {"defaultOrientation=\"vertical\" FlagSize=\"-5\"", {24, 1}, 27},
        {"defaultOrientation=\"vertical\" FlagSize=\"9000\"", {256, 59}, 259},
        {"defaultOrientation=\"vertical\" FlagSize=\"99999999999999999999\"", {80, 15}, 83},
        {"defaultOrientation=\"vertical\" FlagSize=\"12.5\"", {80, 15}, 83},
        {"defaultOrientation=\"horizontal\"", {17, 17}, 76},
        {"defaultOrientation=\"horizontal\" IconSize=\"20\" FlagSize=\"200\"", {17, 17}, 76},
        {"defaultOrientation=\"horizontal\" IconSize=\"24\"", {24, 24}, 104},
        {"defaultOrientation=\"horizontal\" IconSize=\"5000\"", {256, 256}, 1032},
        {"defaultOrientation=\"horizontal\" IconSize=\"big\"", {17, 17}, 76},
        // Neither word: the toolbar keeps its own bitmap size.
        {"defaultOrientation=\"Vertical\" FlagSize=\"40\"", wxDefaultSize, 43},
        {"", wxDefaultSize, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const GuiLayoutDesc::Bar bar = oneBar(c.attributes);
        EXPECT_EQ(bar.bitmapSize(), c.bitmap);
        EXPECT_EQ(bar.flagWidth(), c.flagWidth);
    }
}

TEST(GuiLayoutDescTest, ItemsInFileOrderAndOnlyWhatAddsSomething)
{
    GuiLayoutDesc desc;
    // Four of A's items count: Space, the Button, the Comment element and the Flag nested in an
    // Icon add nothing, and Other is no bar.
    ASSERT_TRUE(desc.parseBytes(layout(R"(
      <ToolBar name="A" defaultOrientation="vertical">
        <Item type="Flag" name="engine"/>
        <Comment/>
        <Item type="None" name="Separator"/>
        <Item type="None" name="Space"/>
        <Item type="Icon" name="Nonsense"/>
        <Item type="Button" name="Play"/>
        <Item type="Icon" name="Play"><Item type="Flag" name="inner"/></Item>
      </ToolBar>
      <Other name="x"/>
      <ToolBar name="B"><Item type="Flag" name="gear"/></ToolBar>)")));
    ASSERT_EQ(desc.bars().size(), 2u);
    const auto& items = desc.bars()[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, GuiLayoutDesc::FLAG);
    EXPECT_EQ(items[0].name, "engine");
    EXPECT_EQ(items[1].kind, GuiLayoutDesc::SEPARATOR);
    // An unknown tool name still counts as an icon.
    EXPECT_EQ(items[2].kind, GuiLayoutDesc::ICON);
    EXPECT_EQ(items[2].name, "Nonsense");
    EXPECT_EQ(items[3].name, "Play");
    EXPECT_TRUE(desc.bars()[0].hasIcon());
    EXPECT_FALSE(desc.bars()[1].hasIcon());
}

TEST(GuiLayoutDescTest, SecondBarOfANameIsLeftOutWithAWarning)
{
    LogCapture log;
    GuiLayoutDesc desc;
    ASSERT_TRUE(desc.parseBytes(layout(R"(<ToolBar name="A"/><ToolBar name="B"/><ToolBar name="A" FlagSize="30"/>)")));
    ASSERT_EQ(desc.bars().size(), 2u);
    // 80 is the default, so the first bar stayed; the second would have brought 30.
    EXPECT_EQ(desc.bars()[0].flagSize, 80);
    EXPECT_EQ(log.count("a second toolbar named \"A\""), 1);
}

TEST(GuiLayoutDescTest, UnusableFilesGiveNoBars)
{
    TempDir dir;
    GuiLayoutDesc desc;
    for (const char* text : {"<GuiLayout><ToolBar name=\"A\"/></GuiLayout>", "<guiLayout><ToolBar name=\"A\">",
                             "", "not xml"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(desc.parseBytes(text));
        EXPECT_TRUE(desc.bars().empty());
    }
    EXPECT_FALSE(desc.read(dir.file("missing.xml")));
    // A root without bars is a valid file, unlike the texts above.
    EXPECT_TRUE(desc.read(dir.write("empty.xml", "<guiLayout/>")));
    EXPECT_TRUE(desc.bars().empty());
}

TEST(GuiLayoutDescTest, SampleLayoutHasTheStateAndFlagsBars)
{
    GuiLayoutDesc desc;
    ASSERT_TRUE(desc.read(ORVEX_TEST_SOURCE_DIR "/data/config/GUILayoutDesc.xml"));
    ASSERT_EQ(desc.bars().size(), 2u);
    const GuiLayoutDesc::Bar& state = desc.bars()[0];
    EXPECT_EQ(state.name, "State");
    EXPECT_TRUE(state.isHorizontal());
    int icons = 0;
    for (const auto& item : state.items) {
        icons += item.kind == GuiLayoutDesc::ICON;
    }
    EXPECT_EQ(icons, 9);
    const GuiLayoutDesc::Bar& flags = desc.bars()[1];
    EXPECT_EQ(flags.name, "Flags");
    EXPECT_TRUE(flags.isVertical());
    EXPECT_FALSE(flags.hasIcon());
}
