/*
 * Tests how linking an action to a control copies the action's caption, hint, help data, enabled
 * and visible state into the control. Later action changes reach the control only while the
 * control's value still equals the action's previous one. The fixture links a fresh action to a
 * text control in SetUp, so each fixture test starts already linked. One test drives the help-type
 * rules without the fixture, and the last checks that freeing the action unlinks the control.
 */
#include "ui/core/vg_actionlink.h"

#include <gtest/gtest.h>

#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_control.h"

using namespace vg;

namespace {

// Stands for the text controls, which the link knows by class name.
class TvgTextControl : public TvgControl {
  RTL_CLASS(TvgTextControl, TvgControl)
  using TvgControl::TvgControl;
  ~TvgTextControl() override { TearDown(); }
  const rtl::WideString& Text() const { return text_; }
  void SetText(const rtl::WideString& value) { text_ = value; }

 private:
  // The published Text property is where the action's caption arrives, as the first test checks.
  static void Publish(rtl::TPublisher<TvgTextControl>& p) {
    p.Property("Text", &TvgTextControl::Text, &TvgTextControl::SetText);
  }
  rtl::WideString text_;
};
RTL_DEFINE_CLASS(TvgTextControl)

struct Linked : ::testing::Test {
  TvgOwned<rtl::TAction> action{new rtl::TAction(nullptr)};
  TvgOwned<TvgTextControl> control{new TvgTextControl(nullptr)};
  int executed = 0;

  // The execute handler only counts calls, so a click on the control can be checked against it.
  void SetUp() override {
    action->SetCaption(u"Go");
    action->SetHint(u"Starts");
    action->SetHelpKeyword("start");
    action->SetOnExecute([this](rtl::TObject*) { ++executed; });
    control->SetAction(action.get());
  }
};

}  // namespace

TEST_F(Linked, LinkingCopiesTheActionIntoTheControl) {
  EXPECT_EQ(control->Action(), action.get());
  EXPECT_EQ(control->Text(), u"Go");
  EXPECT_EQ(control->Hint(), u"Starts");
  EXPECT_EQ(control->HelpKeyword(), "start");
  control->OnClick(control.get());
  EXPECT_EQ(executed, 1);
}

TEST_F(Linked, ChangesReachTheControlOnlyWhileItsValueStillAgrees) {
  action->SetCaption(u"Run");
  EXPECT_EQ(control->Text(), u"Run");
  // From here the text no longer equals the caption, so the next caption change is not passed on.
  control->SetText(u"Mine");  // by hand
  action->SetCaption(u"Again");
  EXPECT_EQ(control->Text(), u"Mine");

  action->SetEnabled(false);
  action->SetVisible(false);
  EXPECT_FALSE(control->Enabled());
  EXPECT_FALSE(control->Visible());
  action->SetEnabled(true);
  EXPECT_TRUE(control->Enabled());
  control->SetVisible(true);  // by hand: no longer agrees
  action->SetVisible(true);    // agrees again from here
  action->SetVisible(false);
  EXPECT_FALSE(control->Visible());
  control->SetEnabled(false);
  action->SetHint(u"Still");   // other values keep following
  EXPECT_EQ(control->Hint(), u"Still");

  control->SetHelpContext(7);  // the help data no longer agree
  action->SetHelpKeyword("other");
  // The keyword stays at the value copied when linking, while the hint below still follows.
  EXPECT_EQ(control->HelpKeyword(), "start");
  action->SetHint(u"New");
  EXPECT_EQ(control->Hint(), u"New");
}

// The control's own help setters choose its help type: help data from the
// action leave it with the action's type, so it goes on following.
TEST(HelpLink, HelpDataFromTheActionKeepTheActionsHelpType) {
  for (rtl::THelpType type : {rtl::htContext, rtl::htKeyword}) {
    SCOPED_TRACE(int(type));
    TvgOwned<rtl::TAction> helped{new rtl::TAction(nullptr)};
    helped->SetHelpType(type);
    helped->SetHelpKeyword("start");
    TvgOwned<TvgControl> follower{new TvgControl(nullptr)};
    follower->SetAction(helped.get());
    EXPECT_EQ(follower->HelpType(), type);
    helped->SetHelpKeyword("other");
    helped->SetHelpContext(9);
    EXPECT_EQ(follower->HelpKeyword(), "other");
    EXPECT_EQ(follower->HelpContext(), 9);
    EXPECT_EQ(follower->HelpType(), type);
    // Help changes made through the action never break the help link, unlike the control's own
    // help setter in the fixture test.
    EXPECT_TRUE(follower->ActionLink()->IsHelpLinked());
  }
}

TEST_F(Linked, TheHintIsAlwaysShownAndAFreedActionUnlinks) {
  rtl::WideString hint = u"Starts";
  EXPECT_TRUE(control->ActionLink()->DoShowHint(hint));
  // Freeing the action clears the control's pointer to it; SetAction(nullptr) afterwards removes
  // the link object itself.
  action.reset();
  EXPECT_EQ(control->Action(), nullptr);
  control->SetAction(nullptr);
  EXPECT_EQ(control->ActionLink(), nullptr);
}
