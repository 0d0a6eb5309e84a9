// The property inspector on a label: what it lists, and an edit of each
// kind of property through its text box, pop-up box and edit button.
#include <gtest/gtest.h>

#include <clocale>
#include <map>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/core/vg_designmenu.h"
#include "ui/core/vg_keys.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

namespace {

using namespace vg;
using vgtest::ControlScene;

// Each test starts from a 300 by 300 inspector showing a label named Label1. The helpers read its
// top rows and drive an edit the way a user would: select a row, use its editor, then leave the
// row.
struct Inspector : ControlScene {
  TvgInspector* inspector = nullptr;
  TvgLabel* label = nullptr;

  void SetUp() override {
    ControlScene::SetUp();
    inspector = Add<TvgInspector>();
    inspector->SetBounds(0, 0, 300, 300);
    label = Add<TvgLabel>();
    label->SetName("Label1");
    // Selecting the object builds the rows. The name is given first, so the Name row later reads
    // Label1.
    inspector->SetSelectedObject(label);
  }
  std::vector<std::string> TopNames() {
    std::vector<std::string> names;
    // Only the rows that Count and ItemByIndex reach are collected, by their TagString. Nested
    // rows such as Font.Size are looked up with ItemOf and a dotted path instead.
    for (int i = 0; i < inspector->Count(); ++i) names.push_back(inspector->ItemByIndex(i)->TagString);
    return names;
  }
  bool Lists(const std::string& name) {
    const auto names = TopNames();
    // Searches a fresh copy of the names, so each call sees rows rebuilt since the last one.
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Opens the text editor on a property, types text and moves on.
  void TypeInto(const std::string& path, const char16_t* text) {
    TvgTreeViewItem* item = inspector->ItemOf(path);
    // An ASSERT in a helper returns from the helper only. After a failure here, the calling test
    // goes on with its remaining steps.
    ASSERT_NE(item, nullptr) << path;
    inspector->SetSelected(item);
    // Only properties edited as text get the text editor. An enumeration, a boolean or an owned
    // value gets the pop-up box or the edit button, and this check stops the helper for those.
    ASSERT_EQ(inspector->Editor(), inspector->TextEditor()) << path;
    inspector->TextEditor()->SetText(text);
    inspector->SetSelected(nullptr);  // leaving the item commits
  }
  rtl::WideString Shown(const std::string& path) { return inspector->ValueText(inspector->ItemOf(path)); }
  // A node that is not a control (no style), on `parent` or the root.
  template <class T>
  T* AddNode(TvgObject* parent = nullptr) {
    auto* node = new T(nullptr);
    node->SetParent(parent ? parent : root);
    return node;
  }
};

TEST_F(Inspector, ListsTheWritablePublishedPropertiesByName) {
  const std::vector<std::string> names = TopNames();
  // std::string sorts by byte order, so every upper-case name must come before any lower-case one.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* shown : {"Text", "Width", "Opacity", "Align", "Font", "WordWrap", "Tag"})
    EXPECT_TRUE(Lists(shown)) << shown;
  // The hidden properties are checked against the class's own published list, not a fixed one:
  // each read-only, run-time only or event property must be absent.
  for (const rtl::TPropertyInfo* property : rtl::PublishedOf(label->ClassType()).Properties()) {
    if (property->IsReadOnly() || property->IsRunTimeOnly() || property->Kind() == rtl::pkEvent) {
      EXPECT_FALSE(Lists(property->Name())) << property->Name() << " is hidden";
    }
  }
  EXPECT_EQ(Shown("Name"), u"Label1");
  EXPECT_EQ(Shown("Align"), u"vaNone");
  // An owned value's row shows its class name instead of a value.
  EXPECT_EQ(Shown("Font"), u"TvgFont");
  // The Font.Size row exists while Font stays collapsed, so nested rows are built before any
  // expansion.
  ASSERT_NE(inspector->ItemOf("Font.Size"), nullptr) << "an owned value lists its own properties";
  EXPECT_FALSE(inspector->ItemOf("Font")->IsExpanded());
}

TEST_F(Inspector, DisabledNamesEventsAndTheSwitchesDecideWhatIsListed) {
  rtl::TStringList disabled;
  disabled.Add("Opacity");
  inspector->SetDisabledProperties(&disabled);
  // Rebuild is called after the list is handed over, so the test does not depend on
  // SetDisabledProperties refreshing the rows by itself.
  inspector->Rebuild();
  EXPECT_FALSE(Lists("Opacity"));
  // Events are hidden by default, before SetShowEvents.
  EXPECT_FALSE(Lists("OnClick"));
  inspector->SetShowEvents(true);
  // Switching events on lists OnClick without a call to Rebuild.
  EXPECT_TRUE(Lists("OnClick"));
  EXPECT_FALSE(inspector->ItemOf("Font.OnChanged")) << "events of owned values stay hidden";
  inspector->SetShowProperties(false);
  ASSERT_FALSE(TopNames().empty());
  // rfind at position 0 is a prefix test. With properties switched off, only names starting with
  // On may remain.
  for (const std::string& name : TopNames()) EXPECT_EQ(name.rfind("On", 0), 0u) << name << " is not an event";
}

TEST_F(Inspector, TextEditsSetNumbersAndTextsWhateverTheLocale) {
  // The name is copied into a std::string because the pointer setlocale returns may be overwritten
  // by the next setlocale call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // Where the locale is not installed, setlocale fails and keeps the current one, and the edits
  // must still pass.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, where installed
  TypeInto("Width", u"1.5");
  TypeInto("Font.Size", u"12.5");
  TypeInto("Tag", u"42");
  TypeInto("Text", u"Grüße");
  // The locale is restored before any expectation. A failed ASSERT inside TypeInto returns only
  // from the helper, so this line still runs.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // 1.5 typed with a point must read as one and a half even where the locale's decimal mark is a
  // comma, and it shows back with a point.
  EXPECT_FLOAT_EQ(label->Width(), 1.5f);
  EXPECT_EQ(Shown("Width"), u"1.5");
  EXPECT_FLOAT_EQ(label->Font()->Size(), 12.5f);
  EXPECT_EQ(label->Tag(), 42);
  EXPECT_EQ(label->Text(), u"Grüße");
  EXPECT_EQ(Shown("Text"), u"Grüße");
}

TEST_F(Inspector, ABadNumberIsRefusedAndTheValueStands) {
  inspector->SetSelected(inspector->ItemOf("Width"));
  inspector->TextEditor()->SetText(u"wide");
  bool reported = false;
  // The handler is installed after the text is typed but before the commit, so only the commit
  // itself could report.
  inspector->OnChangeProperty = [&](rtl::TObject*, const std::string&) { reported = true; };
  inspector->SetSelected(nullptr);
  EXPECT_FALSE(reported);
  // The refused text leaves the width at its earlier 120, and the row shows that value again
  // instead of wide.
  EXPECT_FLOAT_EQ(label->Width(), 120);
  EXPECT_EQ(Shown("Width"), u"120");
}

TEST_F(Inspector, PopupEditsSetEnumerationsAndBooleansAndReport) {
  std::vector<std::string> changed;
  inspector->OnChangeProperty = [&](rtl::TObject*, const std::string& name) { changed.push_back(name); };
  inspector->SetSelected(inspector->ItemOf("TextAlign"));
  ASSERT_EQ(inspector->Editor(), inspector->PopupEditor());
  // The pop-up opens on the item of the current value.
  EXPECT_EQ(inspector->PopupEditor()->Items()->Get(inspector->PopupEditor()->ItemIndex()), u"vgTextAlignCenter");
  // Choosing an item applies at once, without leaving the row: index 2 of the list is
  // vgTextAlignFar.
  inspector->PopupEditor()->SetItemIndex(2);
  EXPECT_EQ(label->TextAlign(), vgTextAlignFar);
  EXPECT_EQ(Shown("TextAlign"), u"vgTextAlignFar");

  inspector->SetSelected(inspector->ItemOf("WordWrap"));
  ASSERT_EQ(inspector->Editor(), inspector->PopupEditor());
  // Picks 0 when WordWrap is set and 1 when not. The row is then compared with whatever the label
  // holds, so the check does not rest on the order of False and True in the list.
  inspector->PopupEditor()->SetItemIndex(label->WordWrap() ? 0 : 1);
  EXPECT_EQ(Shown("WordWrap"), label->WordWrap() ? u"True" : u"False");
  // Each applied pop-up edit is reported once, in order, by property name.
  EXPECT_EQ(changed, (std::vector<std::string>{"TextAlign", "WordWrap"}));
}

TEST_F(Inspector, TheEditButtonOpensTheValuesEditor) {
  rtl::TObject* edited = nullptr;
  TvgDesignServices services;
  services.editValue = [&](rtl::TObject* value, rtl::TComponent* component) {
    edited = value;
    EXPECT_EQ(component, label);
    return true;
  };
  // vgSetDesignServices returns the services it replaces; they are put back at the end.
  const TvgDesignServices saved = vgSetDesignServices(services);
  inspector->SetSelected(inspector->ItemOf("Font"));
  ASSERT_EQ(inspector->Editor(), inspector->EditButton());
  EXPECT_EQ(inspector->EditButton()->Text(), u"Edit...");
  // The click hands the label's own font object to editValue, with the label as the component.
  inspector->EditButton()->Click();
  EXPECT_EQ(edited, label->Font());
  inspector->SetSelected(inspector->ItemOf("Align"));
  // An enumeration row hides the button again.
  EXPECT_FALSE(inspector->EditButton()->Visible());
  vgSetDesignServices(saved);
}

TEST_F(Inspector, AShapesBrushesAndItsPlaceAreListedAndEdited) {
  auto* rectangle = new TvgRectangle(nullptr);
  rectangle->SetParent(root);
  rectangle->SetBounds(10, 10, 50, 30);
  inspector->SetSelectedObject(rectangle);
  for (const char* owned : {"Fill", "Stroke", "Position", "Scale", "Skew", "RotateCenter"})
    EXPECT_TRUE(Lists(owned)) << owned;
  // Fill.Color is reachable by path, so the brush's properties are listed under Fill.
  ASSERT_NE(inspector->ItemOf("Fill.Color"), nullptr) << "the brush lists its own properties";

  rtl::TObject* edited = nullptr;
  TvgDesignServices services;
  services.editValue = [&](rtl::TObject* value, rtl::TComponent*) {
    edited = value;
    return true;
  };
  const TvgDesignServices saved = vgSetDesignServices(services);
  inspector->SetSelected(inspector->ItemOf("Fill"));
  ASSERT_EQ(inspector->Editor(), inspector->EditButton());
  inspector->EditButton()->Click();
  // editValue receives the rectangle's own Fill object, not a copy made for the edit.
  EXPECT_EQ(edited, rectangle->Fill());
  vgSetDesignServices(saved);

  // A nested row is edited like a top one: the typed 40 sets the rectangle's Position.X.
  TypeInto("Position.X", u"40");
  EXPECT_FLOAT_EQ(rectangle->Position()->X(), 40);
}

// The inspector lists only properties with a writer: an owned value object
// (a font, a brush, margins) published without one could never be edited.
// The walk goes on into the classes of the values, which the inspector
// lists below their property.
TEST_F(Inspector, EveryOwnedValueOfEveryRegisteredClassHasAWriter) {
  std::vector<rtl::TClass> classes = rtl::RegisteredClasses();
  // seen holds every class already queued, so a value class reached from several properties is
  // walked once.
  std::set<rtl::TClass> seen(classes.begin(), classes.end());
  std::map<const rtl::TPropertyInfo*, std::string> readOnly;  // named after the first class seen
  // classes grows while it is walked, so the loop runs by index. push_back may invalidate
  // iterators, and the index also reaches the classes appended on the way.
  for (std::size_t i = 0; i < classes.size(); ++i)
    for (const rtl::TPropertyInfo* property : rtl::PublishedOf(classes[i]).Properties()) {
      // Only owned value objects are checked, and run-time only ones are never listed.
      if (property->Kind() != rtl::pkObject || property->IsRunTimeOnly()) continue;
      // emplace keeps the first name stored for a given property info.
      if (property->IsReadOnly()) readOnly.emplace(property, std::string(classes[i]->name) + "." + property->Name());
      // insert's second is true only for a class not yet seen, which is then queued.
      if (seen.insert(property->ClassOf()).second) classes.push_back(property->ClassOf());
    }
  std::set<std::string> names;
  for (const auto& entry : readOnly) names.insert(entry.second);
  // Comparing with an empty set makes a failure print every offending Class.Property.
  EXPECT_EQ(names, std::set<std::string>{});
}

// Owned values of nodes, resource nodes and animations are listed with their
// own properties below them.
TEST_F(Inspector, ListsTheOwnedValuesOfNodesResourcesAndAnimations) {
  // Each class is paired with a dotted path that must appear once an instance is selected. Lines
  // and StopValue check the owned value's own row; Fill.Gradient.StartPosition.X checks a row four
  // levels down.
  const std::pair<rtl::TClass, const char*> cases[] = {
      {TvgButton::StaticClass(), "Margins.Left"},
      {TvgButton::StaticClass(), "Padding.Top"},
      {TvgText::StaticClass(), "Font.Size"},
      {TvgMemo::StaticClass(), "Lines"},
      {TvgPopup::StaticClass(), "PlacementRectangle.Right"},
      {TvgImage::StaticClass(), "BitmapMargins.Bottom"},
      {TvgBrushObject::StaticClass(), "Brush.Color"},
      {TvgPathObject::StaticClass(), "Path.Data"},
      {TvgBitmapObject::StaticClass(), "Bitmap.ResourceName"},
      {TvgGradientAnimation::StaticClass(), "StopValue.Style"},
      {TvgRectAnimation::StaticClass(), "StartValue.Left"},
      {TvgBitmapAnimation::StaticClass(), "StopValue"},
      {TvgPathAnimation::StaticClass(), "Path.Data"},
      {TvgRectangle::StaticClass(), "Fill.Gradient.StartPosition.X"},
  };
  for (const auto& [cls, path] : cases) {
    // createComponent builds an ownerless instance from the class reference, and TvgOwned frees it
    // at the end of each pass.
    TvgOwned<rtl::TComponent> object(cls->createComponent(nullptr));
    inspector->SetSelectedObject(object.get());
    EXPECT_NE(inspector->ItemOf(path), nullptr) << cls->name << "." << path;
    // The selection is cleared while the object still exists, before TvgOwned frees it.
    inspector->SetSelectedObject(nullptr);
  }
}

TEST_F(Inspector, MarginsAndPaddingTypedInRealignTheNodes) {
  auto* layout = AddNode<TvgLayout>();
  layout->SetBounds(0, 0, 100, 60);
  auto* child = AddNode<TvgRectangle>(layout);
  child->SetAlign(vaClient);
  inspector->SetSelectedObject(layout);
  // Margins.Left 10 on the layout moves its client-aligned child to x 10 and narrows it from 100
  // to 90.
  TypeInto("Margins.Left", u"10");
  EXPECT_FLOAT_EQ(child->Position()->X(), 10);
  EXPECT_FLOAT_EQ(child->Width(), 90);
  inspector->SetSelectedObject(child);
  // Padding.Top 5 on the child itself puts it at y 5 and shortens it from 60 to 55.
  TypeInto("Padding.Top", u"5");
  EXPECT_FLOAT_EQ(child->Position()->Y(), 5);
  EXPECT_FLOAT_EQ(child->Height(), 55);
}

TEST_F(Inspector, TheEditButtonOpensAShapesFont) {
  auto* text = AddNode<TvgText>();
  inspector->SetSelectedObject(text);
  rtl::TObject* edited = nullptr;
  TvgDesignServices services;
  // Records the value and reports success only when one was given.
  services.editValue = [&](rtl::TObject* value, rtl::TComponent*) { return (edited = value) != nullptr; };
  const TvgDesignServices saved = vgSetDesignServices(services);
  inspector->SetSelected(inspector->ItemOf("Font"));
  ASSERT_EQ(inspector->Editor(), inspector->EditButton());
  inspector->EditButton()->Click();
  vgSetDesignServices(saved);
  EXPECT_EQ(edited, text->Font());
}

// A whole value written through its property is copied into the owned
// object, which stays the holder's; any list of texts fills a memo's lines.
TEST_F(Inspector, AWholeValueWrittenThroughItsPropertyIsCopiedIn) {
  auto write = [](rtl::TObject* holder, const char* name, rtl::TObject* value) {
    // Writes through the published property's SetObject, outside the inspector.
    rtl::PublishedOf(holder->ClassType()).FindProperty(name)->SetObject(holder, value);
  };
  auto* text = AddNode<TvgText>();
  TvgFont font;
  font.SetSize(40);
  TvgFont* owned = text->Font();
  write(text, "Font", &font);
  // The font object stays the same one; only its values, here size 40, come from the written font.
  EXPECT_EQ(text->Font(), owned);
  EXPECT_FLOAT_EQ(text->Font()->Size(), 40);

  auto* memo = Add<TvgMemo>();
  TvgWideStringList lines;
  lines.Add(u"one");
  lines.Add(u"two");
  write(memo, "Lines", &lines);
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Get(1), u"two");
}

// A popup's placement rectangle takes no whole rectangle: its values are set
// one by one, as the inspector's rows below it do.
TEST_F(Inspector, APlacementRectangleTakesItsValuesOneByOne) {
  auto* popup = AddNode<TvgPopup>();
  const rtl::TPropertyInfo* property = rtl::PublishedOf(TvgPopup::StaticClass()).FindProperty("PlacementRectangle");
  TvgBounds whole;
  whole.SetRect({10, 20, 110, 40});
  // A whole TvgBounds written through the property is ignored, and the rectangle stays all zero.
  property->SetObject(popup, &whole);
  EXPECT_EQ(popup->PlacementRectangle()->GetRect(), (TvgRect{0, 0, 0, 0}));

  inspector->SetSelectedObject(popup);
  TypeInto("PlacementRectangle.Left", u"10");
  TypeInto("PlacementRectangle.Right", u"110");
  // Each typed row sets one side only: Left 10 and Right 110, with Top and Bottom still 0.
  EXPECT_EQ(popup->PlacementRectangle()->GetRect(), (TvgRect{10, 0, 110, 0}));
  EXPECT_EQ(Shown("PlacementRectangle.Right"), u"110");
}

// Owned values stream as nested properties and read back to the same form.
TEST_F(Inspector, OwnedValuesStreamAndReadBack) {
  auto* holder = AddNode<TvgLayout>();
  holder->SetName("Holder");
  holder->Padding()->SetRect({1, 2, 3, 4});
  auto* text = AddNode<TvgText>(holder);
  text->Font()->SetSize(20);
  auto* image = AddNode<TvgImage>(holder);
  image->BitmapMargins()->SetRect({5, 5, 5, 5});
  auto* popup = AddNode<TvgPopup>(holder);
  popup->PlacementRectangle()->SetRect({0, 0, 40, 10});
  auto* brush = AddNode<TvgBrushObject>(holder);
  brush->Brush()->SetSolidColor(0xFF102030);
  // The animation hangs under the text, two levels below the holder.
  auto* animation = AddNode<TvgRectAnimation>(text);
  animation->StopValue()->SetRect({1, 1, 1, 1});
  rtl::TStringStream written;
  holder->SaveToStream(written);
  const std::string form = written.DataString();
  // Each owned value appears in the text form under a dotted name such as Padding.Rect.
  for (const char* line : {"Padding.Rect", "Font.Size", "BitmapMargins.Rect", "PlacementRectangle.Rect", "Brush.Color",
                           "StopValue.Rect"})
    EXPECT_NE(form.find(line), std::string::npos) << line;
  TvgOwned<TvgLayout> copy(new TvgLayout(nullptr));
  rtl::TStringStream input(form);
  copy->LoadFromStream(input);
  rtl::TStringStream rewritten;
  copy->SaveToStream(rewritten);
  // The copy is compared by its form, not field by field: loading and saving again must give the
  // same text.
  EXPECT_EQ(rewritten.DataString(), form);
}

TEST_F(Inspector, TheEditorSitsBesideItsItemAndHidesTheValue) {
  TvgTreeViewItem* item = inspector->ItemOf("Opacity");
  inspector->SetSelected(item);
  TvgVisualObject* editor = inspector->Editor();
  ASSERT_NE(editor, nullptr);
  // Measured in the fixture's 300-wide inspector, the editor starts at x 150 and is 18 high.
  EXPECT_FLOAT_EQ(editor->Position()->X(), 150);
  EXPECT_FLOAT_EQ(editor->Height(), 18);
  EXPECT_EQ(editor->TagString, "self");
  EXPECT_EQ(editor->Parent(), inspector) << "the editor stays on the box, not in the scrolled content";
  EXPECT_EQ(scene->GetFocused(), editor);
  std::uint16_t key = kKeyDown;
  // DialogKey consumes Down by clearing the key to 0, and it moves the selection off the edited
  // row.
  inspector->DialogKey(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_NE(inspector->Selected(), item);
}

TEST_F(Inspector, AFreedObjectEmptiesTheInspector) {
  // Freeing the selected label clears the selection, every row and the editor. The fixture's label
  // pointer is dangling after this.
  label->Free();
  EXPECT_EQ(inspector->SelectedObject(), nullptr);
  EXPECT_EQ(inspector->Count(), 0);
  EXPECT_EQ(inspector->Editor(), nullptr);
}

}  // namespace
