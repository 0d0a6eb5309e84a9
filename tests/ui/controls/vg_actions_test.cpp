// Controls linked to actions: what a control keeps of its own when it is
// linked while its form is read, the update step the scene asks of the
// actions of its visible controls, and the bitmap button's glyph from the
// action's image list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/core/vg_imagelist.h"

namespace {

using namespace vg;
using vgtest::ControlScene;

// A form's tree read from its text form, as the program reads its windows.
TvgObject* ReadForm(const std::string& text) {
  rtl::TStringStream input(text);
  rtl::TMemoryStream binary;
  rtl::ObjectTextToBinary(input, binary);
  binary.SetPosition(0);
  return dynamic_cast<TvgObject*>(rtl::ReadComponentFromStream(binary, nullptr, false));
}

TEST_F(ControlScene, AControlLinkedWhileItsFormIsReadKeepsWhatTheDesignerGaveIt) {
  TvgObject* form = ReadForm(R"(object Form: TvgBackground
  object Apply: TAction
    Caption = 'Apply'
    Hint = 'Applies the settings'
    HelpContext = 5
  end
  object Typed: TvgButton
    Text = 'Save now'
    Hint = 'Mine'
    HelpContext = 7
    Enabled = False
    Visible = False
    Action = Apply
  end
  object Named: TvgButton
    Text = 'Named'
    Action = Apply
  end
  object Blank: TvgButton
    Action = Apply
  end
end
)");
  ASSERT_NE(form, nullptr);
  form->SetParent(root);
  auto button = [&](const char* name) { return dynamic_cast<TvgButton*>(form->FindComponent(name)); };
  const struct {
    const char* name;
    const char16_t *text, *hint;
    bool enabled, visible;
    int helpContext;
    bool helpContextStored;  // not while it follows the action
  } cases[] = {
      {"Typed", u"Save now", u"Mine", false, false, 7, true},
      {"Named", u"Apply", u"Applies the settings", true, true, 5, false},  // its text was only its name
      {"Blank", u"Apply", u"Applies the settings", true, true, 5, false},
  };
  const rtl::TPropertyInfo* helpContext = rtl::PublishedOf(TvgButton::StaticClass()).FindProperty("HelpContext");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TvgButton* control = button(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Text(), c.text);
    EXPECT_EQ(control->Hint(), c.hint);
    EXPECT_EQ(control->Enabled(), c.enabled);
    EXPECT_EQ(control->Visible(), c.visible);
    EXPECT_EQ(control->HelpContext(), c.helpContext);
    EXPECT_EQ(helpContext->IsStored(control), c.helpContextStored);
  }

  // Linked once the form is read, a control takes the action's values.
  auto* later = Add<TvgButton>();
  later->SetText(u"Save now");
  later->SetHint(u"Mine");
  later->SetEnabled(false);
  later->SetAction(button("Typed")->Action());
  EXPECT_EQ(later->Text(), u"Apply");
  EXPECT_EQ(later->Hint(), u"Applies the settings");
  EXPECT_TRUE(later->Enabled());
  EXPECT_EQ(later->HelpContext(), 5);
}

// A help context or keyword set on a control becomes its help type; a form
// being read gives the type itself, whatever order its lines come in.
TEST_F(ControlScene, TheLastHelpValueSetChoosesTheHelpTypeExceptWhileAFormIsRead) {
  auto* control = Add<TvgButton>();
  const struct {
    const char* step;
    std::function<void()> set;
    rtl::THelpType type;
  } steps[] = {
      {"new", [] {}, rtl::htContext},
      {"a keyword", [&] { control->SetHelpKeyword("topic"); }, rtl::htKeyword},
      {"a context", [&] { control->SetHelpContext(5); }, rtl::htContext},
      {"a keyword again", [&] { control->SetHelpKeyword("other"); }, rtl::htKeyword},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.set();
    EXPECT_EQ(control->HelpType(), s.type);
  }

  TvgObject* form = ReadForm(R"(object Form: TvgBackground
  object Keyword: TvgButton
    HelpKeyword = 'topic'
  end
  object Context: TvgButton
    HelpType = htKeyword
    HelpContext = 5
  end
end
)");
  ASSERT_NE(form, nullptr);
  form->SetParent(root);
  const std::pair<const char*, rtl::THelpType> read[] = {{"Keyword", rtl::htContext}, {"Context", rtl::htKeyword}};
  for (const auto& [name, type] : read) {
    SCOPED_TRACE(name);
    auto* button = dynamic_cast<TvgButton*>(form->FindComponent(name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->HelpType(), type);
  }
}

TEST_F(ControlScene, TheSceneAsksTheActionsOfItsVisibleControlsToUpdate) {
  auto* shown = new TvgLayout(nullptr);
  shown->SetParent(root);
  auto* hidden = new TvgLayout(nullptr);
  hidden->SetParent(root);
  hidden->SetVisible(false);
  std::vector<std::string> updated;
  std::vector<TvgOwned<rtl::TAction>> actions;
  auto linked = [&](TvgObject* parent, const char* name) {
    auto* action = actions.emplace_back(new rtl::TAction(nullptr)).get();
    action->SetName(name);
    action->SetOnUpdate([&updated, action](rtl::TObject* sender) {
      EXPECT_EQ(sender, action);
      updated.push_back(action->Name());
      action->SetEnabled(false);  // what an update is for: the action's state
    });
    auto* button = Add<TvgButton>(parent);
    button->SetAction(action);
    return button;
  };
  TvgButton* inShown = linked(shown, "InShown");
  TvgButton* inHidden = linked(hidden, "InHidden");
  linked(root, "Hidden")->SetVisible(false);
  linked(root, "OnRoot");
  Add<TvgButton>();  // no action

  scene->InitiateAction();
  EXPECT_EQ(updated, (std::vector<std::string>{"InShown", "OnRoot"}));
  EXPECT_FALSE(inShown->Enabled());
  EXPECT_TRUE(inHidden->Enabled());

  updated.clear();
  inHidden->InitiateAction();  // asked by itself, a hidden control's action updates too
  EXPECT_EQ(updated, std::vector<std::string>{"InHidden"});
}

TEST_F(ControlScene, ABitmapButtonTakesItsGlyphFromTheActionsImageList) {
  constexpr TvgColor kBlue = 0xFF2040C0, kGreen = 0xFF20A040;
  TvgOwned<TvgImageList> images{new TvgImageList(nullptr)};
  images->SetWidth(24);
  images->SetHeight(24);
  for (TvgColor color : {kBlue, kGreen}) {
    TvgBitmap picture(24, 24);
    images->GetBitmap(images->Add(picture))->Clear(color);
  }
  TvgOwned<rtl::TCustomImageList> otherImages{new rtl::TCustomImageList(nullptr)};
  TvgOwned<rtl::TActionList> list{new rtl::TActionList(nullptr)};
  list->SetImages(images.get());
  TvgOwned<rtl::TActionList> otherList{new rtl::TActionList(nullptr)};
  otherList->SetImages(otherImages.get());

  TvgBitmap own(16, 16);
  own.Clear(0xFFFF0000);
  const struct {
    const char* what;
    rtl::TActionList* actionList;
    int imageIndex;
    bool hasBitmap;
    TvgColor glyph;  // 0: the glyph stays empty
  } cases[] = {
      {"an image of the list", list.get(), 1, false, kGreen},
      {"an index past the list", list.get(), 2, false, 0},
      {"no index", list.get(), -1, false, 0},
      {"a list of other images", otherList.get(), 0, false, 0},
      {"a button with a bitmap of its own", list.get(), 0, true, 0xFFFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TvgOwned<rtl::TAction> action{new rtl::TAction(nullptr)};
    action->SetActionList(c.actionList);
    action->SetImageIndex(c.imageIndex);
    auto* button = Add<TvgBitmapButton>();
    if (c.hasBitmap) button->SetBitmap(&own);
    button->SetAction(action.get());
    EXPECT_EQ(button->Bitmap()->GetPixels(8, 8), c.glyph);
    EXPECT_EQ(button->BitmapSize(), c.glyph == kGreen ? 24 : 32);
    button->Free();
  }

  // An action given its list after the link: the glyph follows then.
  TvgOwned<rtl::TAction> action{new rtl::TAction(nullptr)};
  action->SetImageIndex(0);
  auto* button = Add<TvgBitmapButton>();
  button->SetAction(action.get());
  EXPECT_EQ(button->Bitmap()->Width(), 1);
  action->SetActionList(list.get());
  EXPECT_EQ(button->Bitmap()->GetPixels(8, 8), kBlue);
  auto* image = dynamic_cast<TvgImage*>(button->FindResource("image"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Bitmap()->Width(), 24);
  EXPECT_EQ(image->Width(), 24);  // the glyph's place on the left, BitmapSize wide

  // A freed image list or action list is forgotten.
  images.reset();
  EXPECT_EQ(list->Images(), nullptr);
  list.reset();
  EXPECT_EQ(action->ActionList(), nullptr);
}

}  // namespace
