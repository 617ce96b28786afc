// The text area's layout routine (padding, the text fits) and the layout keys of the text
// area, the text button and the check box: what a layout sets, what each key writes back,
// and a layout saved from the live tree and loaded again giving the same widgets.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVLayoutTestSupport.h"
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponentFactory.h"
#include "TEV/TEVComponentUpdaterFactory.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUICheckBoxSetter.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextAreaSetter.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUITextButtonSetter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigParams.h"
#include "Kiln/KilnTextSimple.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using Kiln::Config;
using TEV::Component;
using TEV::ComponentsLoader;
using TEV::UICheckBox;
using TEV::UITextArea;
using TEV::UITextButton;
using TEV::test::ColourText;
using TEV::test::RectText;

// Every letter of the test font is 10 wide at its natural size 16.
const char* const kFont = "plain";

// Holds what a widget needs before it can be built and measured: a registered font, a game, a
// string table and a loader. Some tests build their widgets by hand; the layout tests go through
// load and then read the result back with saved or yamlOf.
class TextWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Laying out a widget measures its text, so the font has to be registered under its name
        // before the first widget is built. Many expected numbers in the tests follow from this
        // font: a letter is 10 * size / 16 wide.
        texttest::manager().Add(new texttest::NamedFont(kFont, texttest::MakeFont()));
        // As the game does at start-up: widgets given no font take it.
        TEV::UIManager::Get()->defaultFont = kFont;
        strings = new TEV::StringManager;
        strings->SetText("menu.start", "Lift off");
        loader.SetStringManager(strings.Get());
    }

    // Loads the layout under a root of 1000 x 800 and finds the component named "w".
    template <class Widget>
    Widget* load(ComponentsLoader& into, Ptr<Component>& root, const std::string& text)
    {
        // The caller keeps the tree alive through root; the returned pointer is plain and must not
        // be used after that tree is gone. The root gets its size before Load and Resize, because
        // the layout is worked out against it. A function that returns a value cannot use the
        // ASSERT macros, so a failure is recorded by EXPECT and handed back as null, which the
        // callers then assert on.
        root = new Component;
        root->SetSize(1000, 800);
        into.SetRootComponent(root.Get());
        Ptr<Config> tree = Config::LoadFromYamlString(text.c_str(), int(text.size()));
        EXPECT_TRUE(tree) << text;
        into.Load(tree.Get());
        into.Resize(false);
        Component* found = into.GetComponent("w");
        EXPECT_TRUE(found && found->Is(Widget::CLASS_NAME)) << text;
        return found && found->Is(Widget::CLASS_NAME) ? static_cast<Widget*>(found) : nullptr;
    }
    // The key's written-back value as short text, "~" when left out.
    static std::string saved(ComponentsLoader& from, const char* key)
    {
        // Only the first top-level node is asked, so a layout must have been loaded and the widget
        // under test must be its top node. A key missing from the definitions gives a text of its
        // own, which keeps a misspelt key from passing as one that was left out.
        TEV::BasicComponentSetter* setter = from.GetSetter(from.GetTopLevelNodes().front().Get());
        for (const Kiln::ConfigParamDefinition& d : setter->GetDefinitions())
            if (d.name == key)
                return d.createDefault ? TEV::test::ValueText(d.createDefault().Get()) : "~";
        return "no such key";
    }
    static std::string yamlOf(ComponentsLoader& from)
    {
        // The config is created from the live tree, so the text holds the widgets' current state
        // and not the layout that was read.
        Kiln::String yaml;
        from.CreateConfig()->SaveAsYamlString(yaml);
        return yaml.c_str();
    }
    struct KeyValue {
        const char* key;
        const char* value;
    };
    static void expectSaved(ComponentsLoader& from, std::initializer_list<KeyValue> keys)
    {
        for (const KeyValue& k : keys)
            EXPECT_EQ(saved(from, k.key), k.value) << k.key;
    }

    // Destruction runs from the bottom up: root, loader and strings go while the game and the font
    // manager scope still exist. Keep this order when adding members.
    texttest::ManagerScope managerScope;
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::StringManager> strings;
    ComponentsLoader loader;
    Ptr<Component> root;
};

// ---- The layout routine ----

TEST_F(TextWidgetsTest, PaddingAndTheFitsPlaceTheLabel)
{
    // A percentage of the width left and right, of the height top and bottom.
    Ptr<UITextArea> area = new UITextArea("ABC", UITextArea::TEXTFIT_NONE, kFont);
    area->SetSize(200, 50);
    for (auto side : {&UITextArea::SetPaddingTop, &UITextArea::SetPaddingRight, &UITextArea::SetPaddingBottom,
                      &UITextArea::SetPaddingLeft})
        (area.Get()->*side)(TEV::LayoutSize(Kiln::String("10%")));
    // 10% of 200 is 20 at the left and right, 10% of 50 is 5 at the top and bottom, which leaves
    // 160 x 40.
    EXPECT_EQ(RectText(area->GetLabel()), "20,5 160x40");
    // A padding larger than the area gives an empty label, never a negative one.
    area->SetPadding(40, 150, 40, 150);
    // The arguments go top, right, bottom, left: 150 + 150 exceeds the width of 200 and 40 + 40
    // the height of 50, so both sizes stop at 0, while the position still follows the padding.
    EXPECT_EQ(RectText(area->GetLabel()), "150,40 0x0");

    // The box takes the text's width plus the padding and keeps its height.
    Ptr<UITextArea> wide = new UITextArea("ABCDEFGH", UITextArea::TEXTFIT_ADJUST_WIDTH, kFont);
    wide->SetSize(300, 60);
    wide->SetPadding(10, 10, 10, 10);
    // Eight letters of 10 plus 10 on each side give 100 in place of the 300 set before. The height
    // of the box stays 60; only the label loses 20 of it to the padding.
    EXPECT_EQ(RectText(wide.Get()), "0,0 100x60");
    EXPECT_EQ(RectText(wide->GetLabel()), "10,10 80x40");

    // Shrinking starts from the label's height, truncated, whatever size was asked for.
    Ptr<UITextArea> shrink = new UITextArea("AB", UITextArea::TEXTFIT_SHRINK_TEXT, kFont);
    shrink->GetLabel()->SetFontSize2Scale(50);
    shrink->SetSize(200, 30.7f);
    // Without padding the label is as high as the area, so 30.7 becomes a size of 30 and the
    // requested 50 plays no part.
    EXPECT_EQ(shrink->GetLabel()->GetExplicitFontSize(), 30);

    // Only an overflow shrinks: a text that fits keeps its size.
    Ptr<UITextArea> overflow = new UITextArea("AB", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, kFont);
    overflow->GetLabel()->SetFontSize2Scale(20);
    overflow->SetSize(200, 40);
    EXPECT_EQ(overflow->GetLabel()->GetTextObject()->GetStyle().fontSize2Scale, 20);
    // At size 20 a letter is 12.5 wide, so these 26 need 325 and overflow the 200, where the two
    // letters before needed only 25.
    overflow->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_LT(overflow->GetLabel()->GetTextObject()->GetStyle().fontSize2Scale, 20);
    EXPECT_LE(overflow->GetLabel()->GetTextObject()->GetTextWidth(), 200.0f);
    // Each layout starts from the requested size again.
    overflow->SetText("AB");
    EXPECT_EQ(overflow->GetLabel()->GetTextObject()->GetStyle().fontSize2Scale, 20);
}

TEST_F(TextWidgetsTest, TheScrollingFitPutsTheLabelOnACanvasAFifthWider)
{
    Ptr<UITextArea> area = new UITextArea("", UITextArea::TEXTFIT_SCROLL_IF_OVERFLOW, kFont);
    area->SetSize(100, 30);
    area->SetPadding(5, 10, 5, 10);
    TEV::UIScrollArea* scroll = area->GetScrollArea();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(area->GetLabel()->GetParent(), scroll->GetCanvas());
    // The scroll area takes the place inside the padding that the label has in the other fits: 100
    // - 10 - 10 by 30 - 5 - 5, at 10,5.
    EXPECT_EQ(RectText(scroll), "10,5 80x20");
    EXPECT_FLOAT_EQ(area->GetLabel()->GetWidth(), 0.01f);
    // The extra fifth is taken of the area's full width, 0.2 * 100 = 20, not of the 80 left inside
    // the padding. An empty text still gives the label a sliver of width, 0.01 and not 0.
    EXPECT_FLOAT_EQ(scroll->GetCanvasSize().x, 0.01f + 0.2f * 100);

    area->SetText("ABCDEFGHIJKL");
    // Twelve letters of 10 make the label 120 wide. It sits at the canvas's origin because the
    // padding is already in the scroll area's position. With the 20 added the canvas is 140, wider
    // than the 80 in view, so it scrolls sideways.
    EXPECT_EQ(RectText(area->GetLabel()), "0,0 120x20");
    EXPECT_FLOAT_EQ(scroll->GetCanvasSize().x, 140.0f);
    EXPECT_TRUE(scroll->IsHorizontalScroll());
    // The scroll area stays when the fit changes; so does the label inside it.
    area->SetTextfit(UITextArea::TEXTFIT_NONE);
    area->SetText("AB");
    EXPECT_EQ(area->GetScrollArea(), scroll);
    EXPECT_EQ(area->GetLabel()->GetParent(), scroll->GetCanvas());
}

TEST_F(TextWidgetsTest, TheSameTextStillLaysOutAgain)
{
    Ptr<UITextArea> area = new UITextArea("Crew", UITextArea::TEXTFIT_NONE, kFont);
    area->SetSize(120, 40);
    // The label is put out of shape by hand. Only a real layout brings it back to 120 x 40, so
    // SetText may not return early when the text is unchanged.
    area->GetLabel()->SetSize(1, 1);
    area->SetText("Crew");
    EXPECT_EQ(RectText(area->GetLabel()), "0,0 120x40");
    area->SetText(nullptr);
    EXPECT_EQ(area->GetText(), Kiln::String(""));
    // Built disabled, centred both ways, single line, black opaque text.
    EXPECT_FALSE(area->IsEnabled());
    EXPECT_EQ(area->GetLabel()->GetHAlign(), Kiln::TextStyle::HALIGN_CENTER);
    EXPECT_EQ(area->GetLabel()->GetVAlign(), Kiln::TextStyle::VALIGN_MIDDLE);
    EXPECT_EQ(area->GetLabel()->GetTextObject()->GetMultiline(), Kiln::TextStyle::MULTILINE_OFF);
    EXPECT_EQ(ColourText(area->GetTextColor()), "0,0,0,255");
}

// ---- Layout keys ----

TEST_F(TextWidgetsTest, TheFactoryNamesMakeTheWidgetsAndTheirSetters)
{
    TEV::ComponentFactory components;
    Ptr<TEV::ComponentUpdaterFactory> setters = new TEV::ComponentUpdaterFactory;
    const struct {
        const char* name;
        const char* widget;
        const char* setter;
    } table[] = {
        {"TEVUITextArea", UITextArea::CLASS_NAME, TEV::UITextAreaSetter::CLASS_NAME},
        {"TEVUITextButton", UITextButton::CLASS_NAME, TEV::UITextButtonSetter::CLASS_NAME},
        {"TEVUICheckBox", UICheckBox::CLASS_NAME, TEV::UICheckBoxSetter::CLASS_NAME},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Ptr<Component> made = components.CreateComponent(row.name);
        ASSERT_TRUE(made);
        // Comparing two char pointers with EXPECT_EQ compares addresses, not text: the object must
        // return the very CLASS_NAME constant of its class, which other code relies on when it
        // compares class names directly.
        EXPECT_EQ(made->GetTEVClassName(), row.widget);
        Ptr<TEV::BasicComponentSetter> setter = setters->CreateSetter(row.name);
        ASSERT_TRUE(setter);
        EXPECT_EQ(setter->GetTEVClassName(), row.setter);
        // The way back from a component must lead to the name it was made with, or a saved layout
        // could not name the class to create again.
        EXPECT_EQ(setters->GetIDFromComponent(made.Get()), Kiln::String(row.name));
    }
}

TEST_F(TextWidgetsTest, TextAreaKeysSetTheWidgetAndReadBack)
{
    // Several keys compete here: ltext is looked up in the string table and wins over text, and
    // the size given at the top gives way to the two keys that measure the text.
    UITextArea* area = load<UITextArea>(loader, root,
                                        "class_name: TEVUITextArea\n"
                                        "name: w\n"
                                        "size: [200, 50]\n"
                                        "text_color: [10, 20, 30]\n"
                                        "enabled: true\n"
                                        "ltext: menu.start\n"
                                        "text: ignored\n"
                                        "font: plain\n"
                                        "font_lines_offset: 3\n"
                                        "padding: [10%, 10, 0, 4]\n"
                                        "multiline: true\n"
                                        "font_size: 12\n"
                                        "text_fit: none\n"
                                        "text_valign: bottom\n"
                                        "text_halign: left\n"
                                        "set_height_from_text: 6\n"
                                        "set_width_from_text: 4\n");
    ASSERT_TRUE(area);
    EXPECT_EQ(std::string(area->GetText().c_str()), "Lift off");
    EXPECT_TRUE(area->IsEnabled());
    EXPECT_EQ(area->GetLabel()->GetTextObject()->GetMultiline(), Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    EXPECT_EQ(ColourText(area->GetLabel()->GetTextObject()->GetColor()), "10,20,30,255");
    // Measured last, on the text as laid out: "Lift off" at 12 of the font's 16 is seven
    // letters of 7.5 and a space of 3.75, plus 4 (the narrower label then wraps it).
    EXPECT_FLOAT_EQ(area->GetWidth(), 7 * 7.5f + 3.75f + 4);
    // ltext is written as its key and text as the words it gave, so "ignored" does not come back.
    // A colour given with three parts is written with four, its alpha being 255.
    expectSaved(loader, {
                            {"text_color", "[10,20,30,255]"},
                            {"enabled", "true"},
                            {"ltext", "menu.start"},
                            {"text", "Lift off"},
                            {"font_lines_offset", "3"},
                            {"multiline", "true"},
                            {"font_size", "12"},
                            {"font", "plain"},
                            {"text_fit", "none"},
                            {"text_valign", "bottom"},
                            {"text_halign", "left"},
                            {"set_height_from_text", "6"},
                            {"set_width_from_text", "4"},
                        });
    // The padding in pixels against the current size, top, right, bottom, left.
    const float h = area->GetHeight();
    // The 10% on top is taken of the height after set_height_from_text has acted, so the expected
    // value is built from the live height and not from the 50 in the layout. The right, bottom and
    // left paddings were given in pixels and come back as they were.
    std::ostringstream padding;
    padding << "[" << 0.1f * h << ",10,0,4]";
    EXPECT_EQ(saved(loader, "padding"), padding.str());
}

TEST_F(TextWidgetsTest, TextAreaDefaultsAndNamesOutsideTheTables)
{
    // None of the three names is in its table. The alignments are then left out on saving, while
    // the fit becomes none and is written as such.
    UITextArea* area = load<UITextArea>(loader, root,
                                        "class_name: TEVUITextArea\nname: w\nsize: [100, 40]\n"
                                        "text_halign: justified\ntext_valign: sideways\ntext_fit: squeeze\n");
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->IsEnabled());
    EXPECT_EQ(area->GetLabel()->GetHAlign(), Kiln::TextStyle::HALIGN_DEFAULT);
    // The text, the fit, the padding and the text colour are written even at their defaults; the
    // keys marked ~ are left out.
    expectSaved(loader, {
                            {"text", ""},
                            {"text_fit", "none"},
                            {"text_halign", "~"},
                            {"text_valign", "~"},
                            {"ltext", "~"},
                            {"multiline", "~"},
                            {"font", "~"},
                            {"font_lines_offset", "~"},
                            {"set_height_from_text", "~"},
                            {"padding", "[0,0,0,0]"},
                            {"text_color", "[0,0,0,255]"},
                        });
    // The names a layout may give, each read back as it was; the scrolling fit has no name
    // to ask for it by, only one to write it back.
    for (const char* name : {"none", "shrink_text", "adjust_width", "shrink_if_overflow", "scroll_if_overflow"})
        EXPECT_STREQ(UITextArea::GetTextfitName(UITextArea::GetTextfitFromName(name)),
                     std::string(name) == "scroll_if_overflow" ? "none" : name);
    EXPECT_STREQ(UITextArea::GetTextfitName(UITextArea::TEXTFIT_SCROLL_IF_OVERFLOW), "scroll_if_overflow");
    EXPECT_STREQ(UITextArea::GetTextfitName(7), "none");

    // "multiline" false does not switch a multi-line label back.
    area->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    ComponentsLoader::SettingsNode* node = loader.GetTopLevelNodes().front().Get();
    Ptr<Config> off = Config::LoadFromYamlString("multiline: false\n", 17);
    TEV::BasicComponentSetter* setter = loader.GetSetter(node);
    // The key's own load function is called on a widget that is already multi-line. A fresh layout
    // could not show this, since its label would be single-line before the key was read.
    for (const Kiln::ConfigParamDefinition& d : setter->GetResizeDefinitions())
        if (d.name == "multiline")
            d.load(&(*off)["multiline"]);
    EXPECT_EQ(area->GetLabel()->GetTextObject()->GetMultiline(), Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
}

TEST_F(TextWidgetsTest, TextButtonKeysSetTheLooks)
{
    UITextButton* button = load<UITextButton>(loader, root,
                                              "class_name: TEVUITextButton\n"
                                              "name: w\n"
                                              "size: [120, 40]\n"
                                              "text: Go\n"
                                              "text_color: [1, 2, 3]\n"
                                              "image_normal: common/button.png\n"
                                              "image_disabled: missing/disabled.png\n"
                                              "image_pressed: missing/pressed.png\n"
                                              "padding_pressed: 10%\n"
                                              "textcolor_pressed: [200, 100, 0, 255]\n"
                                              "subcomponent_normal: idle\n"
                                              "subcomponent_pressed: lit\n");
    ASSERT_TRUE(button);
    // Enabled by itself; the layout's text colour is also the normal look's.
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(ColourText(button->GetNormalTextColor()), "1,2,3,255");
    EXPECT_EQ(ColourText(button->GetPressedTextColor()), "200,100,0,255");
    EXPECT_TRUE(button->HasPressedTextColor());
    // Names the resource manager does not know give no image.
    EXPECT_EQ(button->GetPressedTexture(), nullptr);
    EXPECT_EQ(button->GetDisabledTexture(), nullptr);
    // The percentage is kept as one and resolved only when asked, against the length passed in:
    // 10% of 40 is 4.
    EXPECT_TRUE(button->GetPressedTextPadding().IsRelative());
    EXPECT_FLOAT_EQ(button->GetPressedTextPadding().GetValue(40), 4.0f);
    EXPECT_EQ(std::string(button->GetNormalSubcomponent().c_str()), "idle");
    EXPECT_EQ(std::string(button->GetPressedSubcomponent().c_str()), "lit");
    // Image names are written back as the layout gave them even where no texture was found, so a
    // missing image does not erase its key. The pressed padding and colour and both subcomponents
    // are read from a layout but come back as ~.
    expectSaved(loader, {
                            {"image_normal", "common/button.png"},
                            {"image_disabled", "missing/disabled.png"},
                            {"image_pressed", "missing/pressed.png"},
                            {"padding_pressed", "~"},
                            {"textcolor_pressed", "~"},
                            {"subcomponent_normal", "~"},
                            {"subcomponent_pressed", "~"},
                            {"text", "Go"},
                            {"text_color", "[1,2,3,255]"},
                        });
}

TEST_F(TextWidgetsTest, CheckBoxKeysSetTheBox)
{
    UICheckBox* check = load<UICheckBox>(loader, root,
                                         "class_name: TEVUICheckBox\n"
                                         "name: w\n"
                                         "size: [200, 40]\n"
                                         "text: Shields\n"
                                         "icons: [off.png, on.png]\n"
                                         "checked: true\n"
                                         "icon_label_offset: 4\n"
                                         "padding: 5\n");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->IsChecked());
    // load has found the box as "w", yet its own name is now "checked": the box overwrites its
    // name with its state. Code that compares the component's name afterwards has to reckon with
    // that.
    EXPECT_EQ(std::string(check->GetName().c_str()), "checked");
    EXPECT_EQ(std::string(check->GetComponentIdString().c_str()), "UICHECKBOX");
    ASSERT_NE(check->GetCheckedIcon(), nullptr);
    EXPECT_TRUE(check->GetCheckedIcon()->IsVisible());
    EXPECT_FALSE(check->GetUncheckedIcon()->IsVisible());
    // Icons of 40 - 5 - 5; the text starts at 5 + 30 + 4.
    EXPECT_EQ(RectText(check->GetUncheckedIcon()), "0,5 30x30");
    EXPECT_EQ(RectText(check->GetCheckedIcon()), "0,5 30x30");
    // From 39 the label runs to the right padding, 200 - 39 - 5 = 156, and is as high as the
    // icons, 40 - 5 - 5.
    EXPECT_EQ(RectText(check->GetLabel()), "39,5 156x30");
    // enabled is written as true though the layout does not set it: the box enables itself.
    expectSaved(loader, {
                            {"icons", "[off.png,on.png]"},
                            {"checked", "true"},
                            {"icon_label_offset", "4"},
                            {"text", "Shields"},
                            {"enabled", "true"},
                        });

    // A second loader with a root of its own leaves the first tree and the pointers into it alone.
    // Without their keys, checked and icon_label_offset are still written at their defaults, while
    // icons is left out.
    ComponentsLoader plain;
    Ptr<Component> plainRoot;
    ASSERT_TRUE(load<UICheckBox>(plain, plainRoot, "class_name: TEVUICheckBox\nname: w\nsize: [200, 40]\n"));
    expectSaved(plain, {{"icons", "~"}, {"checked", "false"}, {"icon_label_offset", "0"}});
}

TEST_F(TextWidgetsTest, InputBoxKeysSetTheBoxAndReadBack)
{
    struct Case {
        const char* yaml;
        TEV::UIInputBox::InputType type;
        std::vector<KeyValue> saved;
    };
    // Each case lists the keys to compare, with ~ for one that must be left out. A max_length of 0
    // is dropped on saving just like one that was not given, and a type read as plain text is
    // written as "text", not under the name it came with.
    const Case cases[] = {
        {"hint: Callsign\ninput_type: password\nhint_color: [1, 2, 3, 4]\ncursor_color: [5, 6, 7, 8]\n"
         "max_length: 12\n",
         TEV::UIInputBox::INPUT_PASSWORD,
         {{"hint", "Callsign"},
          {"input_type", "password"},
          {"hint_color", "[1,2,3,4]"},
          {"cursor_color", "[5,6,7,8]"},
          {"max_length", "12"}}},
        {"input_type: number\n",
         TEV::UIInputBox::INPUT_NUMBER,
         {{"hint", "~"}, {"input_type", "number"}, {"hint_color", "~"}, {"cursor_color", "~"}, {"max_length", "~"}}},
        // Read as plain text, whatever the name.
        {"input_type: nonchinese\nmax_length: 0\n",
         TEV::UIInputBox::INPUT_TEXT,
         {{"input_type", "text"}, {"max_length", "~"}}},
        {"input_type: word\n", TEV::UIInputBox::INPUT_WORD, {{"input_type", "word"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        ComponentsLoader into;
        Ptr<Component> top;
        TEV::UIInputBox* box = load<TEV::UIInputBox>(
            into, top, std::string("class_name: TEVUIInputBox\nname: w\nsize: [200, 40]\n") + c.yaml);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->GetInputType(), c.type);
        for (const KeyValue& k : c.saved)
            EXPECT_EQ(saved(into, k.key), k.value) << k.key;
    }
    ComponentsLoader into;
    Ptr<Component> top;
    TEV::UIInputBox* box = load<TEV::UIInputBox>(into, top,
                                                 "class_name: TEVUIInputBox\nname: w\nsize: [200, 40]\n"
                                                 "hint: Callsign\nmax_length: 12\n");
    ASSERT_TRUE(box);
    // The limit and the hint must reach the parts that use them, the session properties and the
    // hint label, and not merely be kept for saving.
    EXPECT_EQ(box->GetSessionProperties().maxLength, 12);
    EXPECT_EQ(std::string(box->GetHintLabel()->GetText()), "Callsign");
    // Without a cursor_color the cursor is black with an alpha of 150.
    EXPECT_EQ(ColourText(box->GetCursorColor()), ColourText(CIwColour{0, 0, 0, 150}));
    // Nothing lost when the layout is written from the tree and read again.
    const std::string yaml = yamlOf(into);
    ComponentsLoader again;
    Ptr<Component> againRoot;
    TEV::UIInputBox* copy = load<TEV::UIInputBox>(again, againRoot, yaml);
    ASSERT_TRUE(copy) << yaml;
    EXPECT_EQ(copy->GetHint(), box->GetHint());
    EXPECT_EQ(copy->GetMaxLength(), 12);
    // The second save is compared with the first and not with the layout typed above, because
    // saving also writes defaults that the layout leaves out.
    EXPECT_EQ(yamlOf(again), yaml);
}

TEST_F(TextWidgetsTest, DropdownKeysFillTheLayoutAdapter)
{
    // The layout nests whole components inside the dropdown's keys: one for the list container,
    // one for each item and one for each preview, with as many previews as items.
    TEV::UIDropdown* dropdown = load<TEV::UIDropdown>(loader, root,
                                                      "class_name: TEVUIDropdown\n"
                                                      "name: w\n"
                                                      "size: [200, 50]\n"
                                                      "valign_center: true\n"
                                                      "list_container_area: {class_name: TEVArea, name: holder, "
                                                      "size: [300, 200]}\n"
                                                      "items:\n"
                                                      "  - {class_name: TEVArea, name: a, size: [300, 40]}\n"
                                                      "  - {class_name: TEVArea, name: b, size: [300, 60]}\n"
                                                      "items_previews:\n"
                                                      "  - {class_name: TEVArea, name: fa, size: [200, 50]}\n"
                                                      "  - {class_name: TEVArea, name: fb, size: [200, 50]}\n");
    ASSERT_TRUE(dropdown);
    EXPECT_EQ(dropdown->GetVAlign(), TEV::UIDropdown::DROPLIST_VALIGN_CENTER);
    // The adapter was made from the layout, not handed in by the test; the dynamic_cast gives null
    // if it is of another class.
    auto* adapter = dynamic_cast<TEV::UIDropdownCLAdapter*>(dropdown->GetAdapter());
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->IsValid());
    EXPECT_EQ(adapter->GetCount(), 2);
    // The list container is loaded once, on the first item asked for.
    ASSERT_NE(dropdown->GetListContainer(), nullptr);
    Component* holder = dropdown->GetListContainer();
    // The container's loader names its root "root"; the container goes on the top layer.
    EXPECT_EQ(holder->GetName(), Kiln::String("root"));
    EXPECT_EQ(holder->GetWidth(), 300.0f);
    EXPECT_FALSE(holder->IsVisible());
    EXPECT_EQ(holder->GetOwnDrawLayer(), 7);
    Ptr<Component> second = adapter->GetComponent(1, nullptr, dropdown, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetHeight(), 60.0f);
    // Asking for another item must not load a second container, so the pointer taken earlier still
    // has to match.
    EXPECT_EQ(dropdown->GetListContainer(), holder);
    ASSERT_NE(dropdown->GetPreview(), nullptr);
    // With nothing chosen yet, the preview shown is that of the first item.
    EXPECT_EQ(dropdown->GetPreview()->GetName(), Kiln::String("fa"));
    // Of these four keys only the alignment is written back; the nested components are read but
    // come back as ~.
    expectSaved(loader,
                {{"valign_center", "true"}, {"list_container_area", "~"}, {"items", "~"}, {"items_previews", "~"}});

    ComponentsLoader plain;
    Ptr<Component> plainRoot;
    // An empty item list still builds the dropdown and its adapter, so a pointer that is not null
    // says nothing about having items to show: IsValid has to be asked.
    TEV::UIDropdown* bare =
        load<TEV::UIDropdown>(plain, plainRoot, "class_name: TEVUIDropdown\nname: w\nsize: [200, 50]\nitems: []\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetVAlign(), TEV::UIDropdown::DROPLIST_VALIGN_TOP);
    // Without previews the adapter stays invalid.
    EXPECT_FALSE(bare->GetAdapter()->IsValid());
    // Top is the default alignment, and it is left out rather than written as false.
    expectSaved(plain, {{"valign_center", "~"}});
}

// Written from the live tree and read again, every widget comes back the same, its four
// paddings in their places.
TEST_F(TextWidgetsTest, SavedAndLoadedAgainTheWidgetsAreTheSame)
{
    // The four paddings of the text area differ, so two that changed places on the way would show
    // in its label's rectangle.
    const char* const layout =
        "class_name: TEVComponent\n"
        "name: w\n"
        "size: [600, 400]\n"
        "children:\n"
        "  - {class_name: TEVUITextArea, name: a, size: [200, 50], text: Hull, font: plain,\n"
        "     padding: [1, 2, 3, 4], text_halign: right, enabled: true}\n"
        "  - {class_name: TEVUITextButton, name: b, size: [120, 40], text: Go, font: plain,\n"
        "     image_normal: common/button.png, position: [0, 60]}\n"
        "  - {class_name: TEVUICheckBox, name: c, size: [200, 40], text: Shields,\n"
        "     icons: [off.png, on.png], checked: true, position: [0, 120]}\n";
    ASSERT_TRUE(load<Component>(loader, root, layout));
    const std::string first = yamlOf(loader);
    ComponentsLoader again;
    Ptr<Component> againRoot;
    ASSERT_TRUE(load<Component>(again, againRoot, first)) << first;
    // The first save is the reference: the second must match it character by character, which
    // covers each key written for the three widgets without listing them.
    EXPECT_EQ(yamlOf(again), first);
    auto* area = static_cast<UITextArea*>(again.GetComponent("a"));
    ASSERT_TRUE(area && area->Is(UITextArea::CLASS_NAME));
    // Left 4 and top 1 give the position; the size is 200 - 4 - 2 = 194 by 50 - 1 - 3 = 46.
    EXPECT_EQ(RectText(area->GetLabel()), "4,1 194x46");
    EXPECT_EQ(area->GetLabel()->GetHAlign(), Kiln::TextStyle::HALIGN_RIGHT);
    // The box publishes its state as its name: it is saved as "checked".
    Component* holder = again.GetComponent("w");
    ASSERT_EQ(holder->GetChildren().size(), 3u);
    // The box is reached by its place among the children, because the name "c" from the layout was
    // overwritten before the first save.
    Component* third = holder->GetChildren()[2].Get();
    ASSERT_TRUE(third->Is(UICheckBox::CLASS_NAME));
    auto* check = static_cast<UICheckBox*>(third);
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(std::string(check->GetName().c_str()), "checked");
    // Its icons are its own, not children of the layout: one pair after the reload.
    EXPECT_EQ(check->GetChildren().size(), 3u);
}

}  // namespace
