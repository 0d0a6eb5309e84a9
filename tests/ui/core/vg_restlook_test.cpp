// A scene at rest for the time of a picture, and back as it was after.
#include <gtest/gtest.h>

#include <utility>

#include "tests/ui/core/vg_scene_fixture.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_restlook.h"

using namespace vg;
using vgtest::EmbeddedScene;
using vgtest::FakeShape;

namespace {

constexpr TvgColor kRest = 0xFF000000, kLit = 0xFFFF0000;

TvgColorAnimation* AddColorAnimation(TvgObject* parent, const std::string& condition) {
  auto* animation = new TvgColorAnimation(parent);
  animation->SetParent(parent);
  animation->SetTrigger(condition + "=true");
  animation->SetTriggerInverse(condition + "=false");
  animation->SetPropertyName("Fill.Color");
  animation->SetStartValue(vgColorToStr(kRest));
  animation->SetStopValue(vgColorToStr(kLit));
  return animation;
}

}  // namespace

// A focused, hovered control whose hover look is half-way in, with a glow
// while focused and its caret shown; its style part carries the looks.
TEST_F(EmbeddedScene, RestLookShowsEveryNodeAtRestAndPutsTheRealStateBack) {
  auto* control = AddRoot<FakeShape>();
  auto* part = Add<FakeShape>(control, 0, 0, 100, 100);
  part->SetLocked(true);
  part->SetHitTest(false);
  part->Fill()->SetColor(vgColorToStr(kRest));
  TvgColorAnimation* hover = AddColorAnimation(part, "IsMouseOver");
  auto* glow = new TvgGlowEffect(part);
  glow->SetParent(part);
  glow->SetTrigger("IsFocused=true");
  control->SetFocusState(true);
  const char* caretClass = std::exchange(vgCaretClassName, "TTestRect");
  control->ShowCaretProc();
  vgCaretClassName = caretClass;
  ASSERT_NE(control->Caret(), nullptr);
  control->SetMouseOver(true);
  control->StartTriggerAnimation(control, "IsMouseOver");
  clock.Step(100);
  ASSERT_TRUE(hover->Running());
  const std::string halfway = part->Fill()->GetColor();
  ASSERT_NE(halfway, vgColorToStr(kRest));
  ASSERT_NE(halfway, vgColorToStr(kLit));
  const float time = hover->Time();

  {
    const TvgRestLook atRest(*scene);
    EXPECT_EQ(part->Fill()->GetColor(), vgColorToStr(kRest));
    EXPECT_FALSE(glow->Enabled());
    EXPECT_FALSE(control->Caret()->Visible());
    EXPECT_FALSE(control->IsFocused() || control->IsMouseOver());
  }

  EXPECT_EQ(part->Fill()->GetColor(), halfway);
  EXPECT_TRUE(glow->Enabled());
  EXPECT_TRUE(control->Caret()->Visible());
  EXPECT_TRUE(control->IsFocused() && control->IsMouseOver());
  EXPECT_TRUE(hover->Running());
  EXPECT_FLOAT_EQ(hover->Time(), time);
  for (int i = 0; i < 10; ++i) clock.Step();
  EXPECT_EQ(part->Fill()->GetColor(), vgColorToStr(kLit));  // the run went on to its end
}

// Of two looks on one colour, the one last run shows; at rest they both
// stand at their start, and the colour shown before comes back.
TEST_F(EmbeddedScene, RestLookPutsBackTheColourTheLastLookLeft) {
  auto* control = AddRoot<FakeShape>();
  auto* part = Add<FakeShape>(control, 0, 0, 100, 100);
  part->SetLocked(true);
  part->SetHitTest(false);
  AddColorAnimation(part, "IsFocused")->SetStartValue("#FF101010");
  AddColorAnimation(part, "IsMouseOver");
  control->SetFocusState(true);
  control->StartTriggerAnimation(control, "IsFocused");
  control->SetMouseOver(true);
  control->StartTriggerAnimation(control, "IsMouseOver");
  for (int i = 0; i < 10; ++i) clock.Step();
  ASSERT_EQ(part->Fill()->GetColor(), vgColorToStr(kLit));

  {
    const TvgRestLook atRest(*scene);
    EXPECT_EQ(part->Fill()->GetColor(), vgColorToStr(kRest));  // the hover look, applied last, at its start
  }
  EXPECT_EQ(part->Fill()->GetColor(), vgColorToStr(kLit));
}
