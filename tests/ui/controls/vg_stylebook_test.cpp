// The built-in style book: it reads strictly (every class and property
// known), its styles carry only the toolkit's style names, and every part a
// control looks up is there with the class the control expects. A control
// given a style adds the rows of that style to kStyles.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Resources.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_popup.h"
#include "ui/render/vg_scrollbox.h"

namespace {

using namespace vg;
using vgtest::ControlScene;

// The names a style of the built-in book may have.
const std::set<std::string> kBookNames = {
    "thumbbarstyle", "scrollbarvtrackstyle", "scrollbarhtrackstyle", "scrollbarleftbutton", "scrollbarrightbutton",
    "scrollbartopbutton", "scrollbarbottombutton", "hthumbstyle", "vthumbstyle", "trackstyle", "trackbarstyle",
    "scrollbarstyle", "smallscrollbarhtrackstyle", "smallscrollbarvtrackstyle", "smallscrollbarstyle",
    "scrollboxstyle", "framedscrollboxstyle", "messagepopupstyle", "toolbuttonstyle", "toolpathbuttonstyle",
    "backgroundstyle", "panelstyle", "calloutpanelstyle", "statusbarstyle", "toolbarstyle",
    "expandercheckboxstyle", "expanderstyle", "groupboxstyle", "imagecontrolstyle", "buttonstyle",
    "popupbuttonstyle", "roundbuttonstyle", "circlebuttonstyle", "colorbuttonstyle", "cornerbuttonstyle",
    "bitmapbuttonstyle", "pathbuttonstyle", "speedbuttonstyle", "anglebuttonstyle", "splitterstyle",
    "textboxstyle", "roundtextboxstyle", "transparentbuttonstyle", "transparentcirclebuttonstyle", "spinboxstyle",
    "textboxclearbtnstyle", "popupboxstyle", "memostyle", "numberboxstyle", "labelstyle", "valuelabelstyle",
    "listboxstyle", "transparentlistboxstyle", "listboxitemstyle", "imagelistboxitemstyle", "tabitemstyle",
    "checkboxstyle", "pathcheckboxstyle", "radiobuttonstyle", "progressbarstyle", "sizegripstyle",
    "combolistboxstyle", "comboboxstyle", "combotextboxstyle", "combopopupstyle", "CloseButtonStyle",
    "expanderbuttonstyle", "treeviewstyle", "treeviewitemstyle", "treeviewexpanderbuttonstyle", "tabcontrolstyle",
    "droptargetstyle", "hudtrackbarstyle", "hudnumberboxstyle", "hudtextboxstyle", "hudroundtextboxstyle",
    "hudspinboxstyle", "hudmemostyle", "hudscrollbarstyle", "hudwindowstyle", "hudSizeGripStyle",
    "hudCloseButtonStyle", "hudlabelstyle", "hudbuttonstyle", "hudroundbuttonstyle", "hudcirclebuttonstyle",
    "hudcornerbuttonstyle", "hudcheckboxstyle", "hudradiobuttonstyle", "hudgroupboxstyle", "hudpopupboxstyle",
    "hudanglebuttonstyle", "hudthumbbarstyle", "hudscrollbarvtrackstyle", "hudscrollbarhtrackstyle",
    "hudscrollbarleftbutton", "hudscrollbarrightbutton", "hudscrollbartopbutton", "hudscrollbarbottombutton",
    "grad", "hudhthumbstyle", "hudvthumbstyle", "hudcomboboxstyle", "hudcombotextboxstyle", "hudcombolistboxstyle",
    "hudcombopopupstyle", "hudtrackstyle", "hudtabcontrolstyle", "hudtabitemstyle", "hudstatusbarstyle",
    "hudpanelstyle", "hudlistboxstyle", "hudlistboxitemstyle", "iconconfirmation", "iconinformation",
    "iconwarning", "iconerror", "iphonebuttonstyle", "textcellstyle", "checkcellstyle", "progresscellstyle",
    "popupcellstyle", "imagecellstyle", "headeritemstyle", "gridstyle"};

// A part that a style must contain, found by name inside the style, and the class the part must
// inherit from.
struct Part {
  const char* name;  // nullptr: the style's root itself
  rtl::TClass cls;
};
// One style and the control that uses it. Several rows may share a style name when several
// controls use that style; framedscrollboxstyle has three rows.
struct StyleRow {
  const char* style;
  rtl::TClass control;  // the control that finds this style by its class name
  std::vector<Part> parts;
  // When true, the test sets the control's Resource to the style name before applying it, and does
  // not check which style the control would pick by its class.
  bool byResource = false;  // found through the control's Resource, not its class
};

template <class T>
rtl::TClass C() {
  // Shorthand for a type's class reference, used both to fill the tables and, through
  // createComponent, to build controls.
  return T::StaticClass();
}

// Shared by the label, button and tab item styles, which show a text with a foreground brush.
std::vector<Part> TextParts() { return {{"text", C<TvgText>()}, {"foreground", C<TvgBrushObject>()}}; }
std::vector<Part> ScrollBarParts(bool arrows) {
  std::vector<Part> parts = {{"htrack", C<TvgCustomTrack>()}, {"vtrack", C<TvgCustomTrack>()}};
  // The small scroll bar passes false: without arrows it has 2 parts, with them 6.
  if (arrows)
    for (const char* name : {"leftbutton", "rightbutton", "topbutton", "bottombutton"})
      parts.push_back({name, C<TvgCustomButton>()});
  return parts;
}
std::vector<Part> CornerParts() {
  std::vector<Part> parts = TextParts();
  // Corner buttons and header items add a "Background" rectangle to the text parts.
  parts.push_back({"Background", C<TvgRectangle>()});
  return parts;
}
std::vector<Part> AngleParts() {
  return {{"tick", C<TvgVisualObject>()}, {"tracktext", C<TvgText>()}, {"text", C<TvgText>()}};
}

std::vector<Part> TextBoxParts() {
  // The content part of a text box must be a TvgContent; memos and scroll boxes accept any
  // TvgVisualObject there.
  return {{"content", C<TvgContent>()}, {"selection", C<TvgBrushObject>()}, {"foreground", C<TvgBrushObject>()}};
}

std::vector<Part> SpinBoxParts() {
  std::vector<Part> parts = TextBoxParts();
  // A spin box style is a text box style plus the two buttons the spin box steps with.
  parts.push_back({"minusbutton", C<TvgCustomButton>()});
  parts.push_back({"plusbutton", C<TvgCustomButton>()});
  return parts;
}

std::vector<Part> ClearBoxParts() {
  std::vector<Part> parts = TextBoxParts();
  parts.push_back({"clearbutton", C<TvgCustomButton>()});
  return parts;
}

std::vector<Part> MemoParts() {
  // Memos, scroll boxes and lists all share content and both scroll bars; memos add text selection
  // and foreground brushes.
  return {{"content", C<TvgVisualObject>()},
          {"vscrollbar", C<TvgScrollBar>()},
          {"hscrollbar", C<TvgScrollBar>()},
          {"selection", C<TvgBrushObject>()},
          {"foreground", C<TvgBrushObject>()}};
}

std::vector<Part> ScrollBoxParts() {
  return {{"content", C<TvgVisualObject>()}, {"vscrollbar", C<TvgScrollBar>()}, {"hscrollbar", C<TvgScrollBar>()}};
}

std::vector<Part> ListParts() {
  // A list's selection is any visual object rather than a brush, and it adds an alternating row
  // brush.
  return {{"content", C<TvgVisualObject>()},
          {"vscrollbar", C<TvgScrollBar>()},
          {"hscrollbar", C<TvgScrollBar>()},
          {"selection", C<TvgVisualObject>()},
          {"AlternatingRowBackground", C<TvgBrushObject>()}};
}

std::vector<Part> ListItemParts() {
  std::vector<Part> parts = TextParts();
  // List items add a check box to the text parts.
  parts.push_back({"check", C<TvgCheckBox>()});
  return parts;
}

const std::vector<StyleRow>& Styles() {
  // Built once on the first call and shared by every test; the order of the rows only sets the
  // order in which tests visit them.
  static const std::vector<StyleRow> rows = {
      {"backgroundstyle", C<TvgBackground>(), {}},
      {"panelstyle", C<TvgPanel>(), {}},
      {"hudpanelstyle", C<TvgHudPanel>(), {}},
      {"calloutpanelstyle", C<TvgCalloutPanel>(), {{nullptr, C<TvgCalloutRectangle>()}}},
      {"statusbarstyle", C<TvgStatusBar>(), {{"sizegrip", C<TvgVisualObject>()}}},
      {"hudstatusbarstyle", C<TvgHudStatusBar>(), {{"sizegrip", C<TvgVisualObject>()}}},
      {"toolbarstyle", C<TvgToolBar>(), {}},
      {"CloseButtonStyle", C<TvgCloseButton>(), {}},
      {"hudCloseButtonStyle", C<TvgHudCloseButton>(), {}},
      {"sizegripstyle", C<TvgSizeGrip>(), {}},
      {"hudSizeGripStyle", C<TvgHudSizeGrip>(), {}},
      {"hudwindowstyle",
       C<TvgHudWindow>(),
       {{"close", C<TvgCloseButton>()},
        {"back", C<TvgShape>()},
        {"stroke", C<TvgShape>()},
        {"caption", C<TvgVisualObject>()},
        {"text", C<TvgText>()},
        {"sizegrip", C<TvgVisualObject>()}}},
      {"labelstyle", C<TvgLabel>(), TextParts()},
      {"valuelabelstyle", C<TvgValueLabel>(), TextParts()},
      {"hudlabelstyle", C<TvgHudLabel>(), TextParts()},
      {"checkboxstyle", C<TvgCheckBox>(), {{"text", C<TvgText>()}}},
      {"hudcheckboxstyle", C<TvgHudCheckBox>(), {{"text", C<TvgText>()}}},
      {"pathcheckboxstyle", C<TvgPathCheckBox>(), {{"text", C<TvgText>()}, {"checkmark", C<TvgPath>()}}},
      {"radiobuttonstyle", C<TvgRadioButton>(), {{"text", C<TvgText>()}}},
      {"hudradiobuttonstyle", C<TvgHudRadioButton>(), {{"text", C<TvgText>()}}},
      {"groupboxstyle", C<TvgGroupBox>(), {{"text", C<TvgText>()}}},
      {"hudgroupboxstyle", C<TvgHudGroupBox>(), {{"text", C<TvgText>()}}},
      {"expanderbuttonstyle", C<TvgExpanderButton>(), {}},
      {"expanderstyle",
       C<TvgExpander>(),
       {{"text", C<TvgText>()}, {"button", C<TvgCustomButton>()}, {"checkbox", C<TvgCheckBox>()}}},
      {"imagecontrolstyle", C<TvgImageControl>(), {{"image", C<TvgImage>()}}},
      {"popupboxstyle", C<TvgPopupBox>(), {{"text", C<TvgText>()}}},
      {"hudpopupboxstyle", C<TvgHudPopupBox>(), {{"text", C<TvgText>()}}},
      {"memostyle", C<TvgMemo>(), MemoParts()},
      {"hudmemostyle", C<TvgHudMemo>(), MemoParts()},
      {"textboxstyle", C<TvgTextBox>(), TextBoxParts()},
      {"roundtextboxstyle", C<TvgRoundTextBox>(), TextBoxParts()},
      {"hudtextboxstyle", C<TvgHudTextBox>(), TextBoxParts()},
      {"hudroundtextboxstyle", C<TvgHudRoundTextBox>(), TextBoxParts()},
      {"numberboxstyle", C<TvgNumberBox>(), TextBoxParts()},
      {"hudnumberboxstyle", C<TvgHudNumberBox>(), TextBoxParts()},
      {"spinboxstyle", C<TvgSpinBox>(), SpinBoxParts()},
      {"textboxclearbtnstyle", C<TvgTextBoxClearBtn>(), ClearBoxParts()},
      {"hudspinboxstyle", C<TvgHudSpinBox>(), SpinBoxParts()},
      {"buttonstyle", C<TvgButton>(), TextParts()},
      {"roundbuttonstyle", C<TvgRoundButton>(), TextParts()},
      {"circlebuttonstyle", C<TvgCircleButton>(), TextParts()},
      {"popupbuttonstyle", C<TvgPopupButton>(), TextParts()},
      {"speedbuttonstyle", C<TvgSpeedButton>(), TextParts()},
      {"cornerbuttonstyle", C<TvgCornerButton>(), CornerParts()},
      {"bitmapbuttonstyle", C<TvgBitmapButton>(), {{"text", C<TvgText>()}, {"image", C<TvgImage>()}}},
      {"toolbuttonstyle", C<TvgToolButton>(), {{"text", C<TvgText>()}, {"image", C<TvgImage>()}}},
      {"pathbuttonstyle",
       C<TvgPathButton>(),
       {{"text", C<TvgText>()}, {"path", C<TvgPath>()}, {"pathowner", C<TvgVisualObject>()}}},
      {"toolpathbuttonstyle",
       C<TvgToolPathButton>(),
       {{"text", C<TvgText>()}, {"path", C<TvgPath>()}, {"pathowner", C<TvgVisualObject>()}}},
      {"colorbuttonstyle", C<TvgColorButton>(), {{"fill", C<TvgShape>()}}},
      {"hudbuttonstyle", C<TvgHudButton>(), TextParts()},
      {"hudroundbuttonstyle", C<TvgHudRoundButton>(), TextParts()},
      {"hudcirclebuttonstyle", C<TvgHudCircleButton>(), TextParts()},
      {"hudcornerbuttonstyle", C<TvgHudCornerButton>(), CornerParts()},
      {"thumbbarstyle", C<TvgThumb>(), {}, true},
      {"hudthumbbarstyle", C<TvgThumb>(), {}, true},
      {"hthumbstyle", C<TvgThumb>(), {}, true},
      {"vthumbstyle", C<TvgThumb>(), {}, true},
      {"hudhthumbstyle", C<TvgThumb>(), {}, true},
      {"hudvthumbstyle", C<TvgThumb>(), {}, true},
      {"trackbarstyle", C<TvgTrackBar>(), {{"thumb", C<TvgThumb>()}, {"background", C<TvgShape>()}}},
      {"hudtrackbarstyle", C<TvgHudTrackBar>(), {{"thumb", C<TvgThumb>()}, {"background", C<TvgShape>()}}},
      {"trackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}},
      {"hudtrackstyle", C<TvgHudTrack>(), {{"thumb", C<TvgThumb>()}}},
      {"scrollbarhtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"scrollbarvtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"smallscrollbarhtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"smallscrollbarvtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"hudscrollbarhtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"hudscrollbarvtrackstyle", C<TvgTrack>(), {{"thumb", C<TvgThumb>()}}, true},
      {"scrollbarleftbutton", C<TvgSpeedButton>(), {}, true},
      {"scrollbarrightbutton", C<TvgSpeedButton>(), {}, true},
      {"scrollbartopbutton", C<TvgSpeedButton>(), {}, true},
      {"scrollbarbottombutton", C<TvgSpeedButton>(), {}, true},
      {"hudscrollbarleftbutton", C<TvgHudSpeedButton>(), {}, true},
      {"hudscrollbarrightbutton", C<TvgHudSpeedButton>(), {}, true},
      {"hudscrollbartopbutton", C<TvgHudSpeedButton>(), {}, true},
      {"hudscrollbarbottombutton", C<TvgHudSpeedButton>(), {}, true},
      {"scrollbarstyle", C<TvgScrollBar>(), ScrollBarParts(true)},
      {"smallscrollbarstyle", C<TvgSmallScrollBar>(), ScrollBarParts(false)},
      {"hudscrollbarstyle", C<TvgHudScrollBar>(), ScrollBarParts(true)},
      {"progressbarstyle",
       C<TvgProgressBar>(),
       {{"htrack", C<TvgVisualObject>()},
        {"vtrack", C<TvgVisualObject>()},
        {"hindicator", C<TvgVisualObject>()},
        {"vindicator", C<TvgVisualObject>()}}},
      {"splitterstyle", C<TvgSplitter>(), {{"grip", C<TvgVisualObject>()}}},
      {"framedscrollboxstyle", C<TvgFramedScrollBox>(), ScrollBoxParts()},
      {"framedscrollboxstyle", C<TvgFramedVertScrollBox>(), ScrollBoxParts()},
      {"anglebuttonstyle", C<TvgAngleButton>(), AngleParts()},
      {"listboxstyle", C<TvgListBox>(), ListParts()},
      {"hudlistboxstyle", C<TvgHudListBox>(), ListParts()},
      {"combolistboxstyle", C<TvgComboListBox>(), ListParts()},
      {"hudcombolistboxstyle", C<TvgComboListBox>(), ListParts(), true},
      {"transparentlistboxstyle", C<TvgListBox>(), ListParts(), true},
      {"listboxitemstyle", C<TvgListBoxItem>(), ListItemParts()},
      {"hudlistboxitemstyle", C<TvgListBoxItem>(), ListItemParts(), true},
      {"comboboxstyle", C<TvgComboBox>(), {{"Content", C<TvgContent>()}}},
      {"combotextboxstyle", C<TvgComboTextBox>(), TextBoxParts()},
      {"hudcombotextboxstyle", C<TvgHudComboTextBox>(), TextBoxParts(), true},
      {"combopopupstyle", C<TvgPopup>(), {}, true},
      {"hudcombopopupstyle", C<TvgPopup>(), {}, true},
      {"imagelistboxitemstyle", C<TvgImageListBoxItem>(), {{"textborder", C<TvgVisualObject>()}, {"text", C<TvgText>()}, {"check", C<TvgCheckBox>()}}},
      {"hudcomboboxstyle", C<TvgHudComboBox>(), {{"Content", C<TvgContent>()}}},
      {"tabcontrolstyle", C<TvgTabControl>(), {{"background", C<TvgVisualObject>()}}},
      {"hudtabcontrolstyle", C<TvgHudTabControl>(), {{"background", C<TvgVisualObject>()}}},
      {"tabitemstyle", C<TvgTabItem>(), TextParts()},
      {"hudtabitemstyle", C<TvgHudTabItem>(), TextParts()},
      {"framedscrollboxstyle",
       C<TvgImageViewer>(),
       {{"content", C<TvgVisualObject>()}, {"vscrollbar", C<TvgScrollBar>()}, {"hscrollbar", C<TvgScrollBar>()}},
       true},
      {"droptargetstyle", C<TvgDropTarget>(), TextParts()},
      {"iphonebuttonstyle",
       C<TvgIPhoneButton>(),
       {{"background", C<TvgShape>()}, {"text", C<TvgText>()}, {"image", C<TvgImage>()}}},
      {"hudanglebuttonstyle", C<TvgHudAngleButton>(), AngleParts()},
      {"gridstyle",
       C<TvgGrid>(),
       {{"content", C<TvgVisualObject>()},
        {"vscrollbar", C<TvgScrollBar>()},
        {"hscrollbar", C<TvgScrollBar>()},
        {"header", C<TvgHeader>()},
        {"selection", C<TvgVisualObject>()},
        {"focus", C<TvgVisualObject>()},
        {"linefill", C<TvgBrushObject>()},
        {"AlternatingRowBackground", C<TvgBrushObject>()}}},
      {"headeritemstyle", C<TvgHeaderItem>(), CornerParts()},
      {"textcellstyle", C<TvgTextCell>(), TextBoxParts()},
      {"checkcellstyle", C<TvgCheckCell>(), {{"checkmark", C<TvgPath>()}}},
      {"progresscellstyle",
       C<TvgProgressCell>(),
       {{"htrack", C<TvgVisualObject>()},
        {"vtrack", C<TvgVisualObject>()},
        {"hindicator", C<TvgVisualObject>()},
        {"vindicator", C<TvgVisualObject>()}}},
      {"popupcellstyle", C<TvgPopupCell>(), {{"text", C<TvgText>()}}},
      {"imagecellstyle", C<TvgImageCell>(), {{"image", C<TvgImage>()}}},
      {"treeviewstyle",
       C<TvgTreeView>(),
       {{"content", C<TvgVisualObject>()},
        {"vscrollbar", C<TvgScrollBar>()},
        {"hscrollbar", C<TvgScrollBar>()},
        {"selection", C<TvgVisualObject>()}}},
      {"treeviewitemstyle",
       C<TvgTreeViewItem>(),
       {{"text", C<TvgText>()}, {"button", C<TvgCustomButton>()}, {"check", C<TvgCheckBox>()}}},
      {"treeviewexpanderbuttonstyle", C<TvgExpanderButton>(), {{"path", C<TvgPath>()}}, true},
      {"transparentcirclebuttonstyle", C<TvgButton>(), TextParts(), true},
      {"transparentbuttonstyle", C<TvgButton>(), TextParts(), true},
      {"scrollboxstyle", C<TvgScrollBox>(), ScrollBoxParts()},
      {"messagepopupstyle", C<TvgMessagePopup>(), {{"background", C<TvgShape>()}}},
      {"expandercheckboxstyle", C<TvgCheckBox>(), {{"checkmark", C<TvgPath>()}, {"text", C<TvgText>()}}, true},
      {"iconconfirmation", C<TvgControl>(), {}, true},
      {"iconinformation", C<TvgControl>(), {}, true},
      {"iconwarning", C<TvgControl>(), {}, true},
      {"iconerror", C<TvgControl>(), {}, true},
  };
  // Every visual style in the book must have a row here, or the second test fails at its listed
  // check.
  return rows;
}

// Some trigger in the style switches a look on with the focus.
bool ShowsTheFocus(TvgObject* node) {
  // Depth-first search from a style's root. An animation or effect's trigger is searched for the
  // substring "IsFocused=true", so a trigger that combines it with other conditions still counts.
  // Node must not be null.
  std::string trigger;
  if (auto* animation = dynamic_cast<TvgAnimation*>(node)) trigger = animation->Trigger();
  if (auto* effect = dynamic_cast<TvgEffect*>(node)) trigger = effect->Trigger();
  if (trigger.find("IsFocused=true") != std::string::npos) return true;
  for (TvgObject* child : node->Children())
    if (ShowsTheFocus(child)) return true;
  return false;
}

struct StyleBook : ControlScene {
  // The book read strictly: an unknown class or property raises.
  TvgObject* ReadStrictly() {
    // Reads the stored book into a new object tree; the caller owns the result and must free it.
    rtl::TResourceStream stream("defaultvgstyle");
    return dynamic_cast<TvgObject*>(rtl::ReadComponentFromStream(stream, nullptr, false));
  }
};

TEST_F(StyleBook, ReadsStrictlyWithEveryClassRegistered) {
  TvgObject* book = nullptr;
  // A class or property the strict reader does not know throws, and the test stops here.
  ASSERT_NO_THROW(book = ReadStrictly());
  // The book's root must be a TvgBackground; its size and solid fill are compared with the exact
  // stored values.
  auto* background = dynamic_cast<TvgBackground*>(book);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Width(), 548);
  EXPECT_EQ(background->Height(), 547);
  EXPECT_EQ(background->Fill()->Style(), vgBrushSolid);
  EXPECT_EQ(background->Fill()->SolidColor(), 0xFF2B2B2Bu);
  // The tree read here belongs to this test, unlike the one DefaultStyles returns.
  book->Free();
}

TEST_F(StyleBook, EveryStyleIsNamedAndHasThePartsItsControlLooksUp) {
  TvgObject* book = DefaultStyles();
  ASSERT_NE(book, nullptr);
  std::set<std::string> listed;
  for (const StyleRow& row : Styles()) listed.insert(row.style);
  std::set<std::string> present;
  // Each top-level child of the book is one style, named by its ResourceName.
  for (TvgObject* style : book->Children()) {
    const std::string& name = style->ResourceName();
    SCOPED_TRACE(name);
    EXPECT_TRUE(kBookNames.count(name)) << "not a style name of the toolkit";
    // set::insert reports false on a repeat, which catches a second style with the same name.
    EXPECT_TRUE(present.insert(name).second) << "a second style of this name is never found";
    // A non-visual child must be a brush and is exempt from the table. A toolkit name without a
    // row, such as "grad", passes only through this branch.
    if (!style->IsVisual()) {
      EXPECT_TRUE(style->InheritsFrom(C<TvgBrushObject>())) << "only a brush resource may be non-visual";
      continue;
    }
    EXPECT_TRUE(listed.count(name)) << "add the style's parts to the table of this test";
    EXPECT_TRUE(style->Visual()->DesignHide());
  }
  // The reverse check: every name the toolkit may use must be present in the book.
  for (const std::string& name : kBookNames) EXPECT_TRUE(present.count(name)) << name << " is missing";
  for (const StyleRow& row : Styles()) {
    SCOPED_TRACE(row.style);
    TvgObject* style = book->FindResource(row.style);
    ASSERT_NE(style, nullptr) << "listed but not in the book";
    for (const Part& part : row.parts) {
      // A part with no name stands for the style root, so calloutpanelstyle's root itself must be
      // a TvgCalloutRectangle.
      TvgObject* found = part.name ? style->FindResource(part.name) : style;
      // An ASSERT returns from the whole test body, so one missing part ends the checks of every
      // later row.
      ASSERT_NE(found, nullptr) << part.name;
      // InheritsFrom lets a subclass stand in for the expected class, and the message names the
      // class actually found.
      EXPECT_TRUE(found->InheritsFrom(part.cls)) << (part.name ? part.name : "root") << " is a "
                                                 << found->ClassName();
    }
  }
}

TEST_F(StyleBook, EveryControlFindsItsStyleByClassName) {
  for (const StyleRow& row : Styles()) {
    SCOPED_TRACE(row.style);
    // Each control is built with no owner; a row whose class is not a control fails the cast.
    auto* control = dynamic_cast<TvgControl*>(row.control->createComponent(nullptr));
    ASSERT_NE(control, nullptr);
    // Parented to the scene root before the style is applied, and freed at the end of each row.
    control->SetParent(root);
    if (row.byResource) control->SetResource(row.style);
    control->ApplyResource();
    ASSERT_NE(control->ResourceLink(), nullptr);
    if (!row.byResource) {
      // For rows found by class name, the linked style must be exactly the row's style; a control
      // that resolves to a different style fails here.
      EXPECT_EQ(control->ResourceLink()->ResourceName(), row.style);
    }
    for (const Part& part : row.parts)
      EXPECT_TRUE(!part.name || control->FindResource(part.name)) << part.name;
    control->Free();
  }
  // Drawing runs once the scene has had every control added and freed again.
  scene->Draw();
}

TEST_F(StyleBook, EveryControlThatTakesTheFocusShowsIt) {
  // Lists, trees and grids show the focus on their selection (grid cells on
  // the grid's focus frame); a drop-down's list and a message popup pass it on.
  const std::set<std::string> shownOtherwise = {
      "listboxstyle",     "hudlistboxstyle", "combolistboxstyle", "hudcombolistboxstyle", "transparentlistboxstyle",
      "treeviewstyle",    "gridstyle",       "checkcellstyle",    "popupcellstyle",       "imagecellstyle",
      "combopopupstyle",  "hudcombopopupstyle", "messagepopupstyle"};
  TvgObject* book = DefaultStyles();
  ASSERT_NE(book, nullptr);
  for (const StyleRow& row : Styles()) {
    // Styles named in shownOtherwise are skipped before any control is built for them.
    if (shownOtherwise.count(row.style)) continue;
    auto* control = dynamic_cast<TvgControl*>(row.control->createComponent(nullptr));
    ASSERT_NE(control, nullptr);
    // The control is built only to ask CanFocused and is freed right away, without a parent.
    const bool focusable = control->CanFocused();
    control->Free();
    if (focusable) {
      // A row is only checked if its control can take the focus; rows sharing a style name check
      // the same style again.
      EXPECT_TRUE(ShowsTheFocus(book->FindResource(row.style))) << row.style;
    }
  }
}

}  // namespace
