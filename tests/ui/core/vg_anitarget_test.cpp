/*
 * Tests two helpers against a probe component. The first resolves a dotted, case-insensitive
 * property path to the object it ends on, then reads and writes only values of the property's own
 * kind. The second evaluates trigger strings of semicolon-separated Name=value conditions against
 * the probe's published properties. Animations start only when the trigger names the given
 * property and its conditions hold, while effects follow the last condition. An at-rest reading
 * treats pointer and press looks as off.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_anitarget.h"
#include "ui/core/vg_brush.h"

using namespace vg;

namespace {

enum TProbeState { psIdle, psBusy };
RTL_ENUM_NAMES(TProbeState, psIdle, psBusy)

// A node-like object with the kinds of properties animations and triggers meet.
class TProbe : public rtl::TComponent {
  RTL_CLASS(TProbe, rtl::TComponent)

  explicit TProbe(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}
  ~TProbe() override = default;

  TvgBrush* Fill() const { return fill_.get(); }
  TProbe* ParentProbe() const { return parent_; }
  float Opacity = 1;
  std::int32_t Number = 0;
  bool IsMouseOver = false;
  bool IsPressed = false;
  bool StaysPressed = false;
  TProbeState State = psIdle;
  // Public so tests can set or clear the Parent hop directly.
  TProbe* parent_ = nullptr;

 private:
  static void Publish(rtl::TPublisher<TProbe>& p) {
    p.Property("Fill", &TProbe::Fill);
    p.Property("Opacity", &TProbe::Opacity);
    p.Property("Number", &TProbe::Number);
    // Run-time-only properties are still reached by the path and trigger code, as the tests use
    // IsMouseOver, IsPressed and Parent.
    p.Property("IsMouseOver", &TProbe::IsMouseOver).RunTimeOnly();
    p.Property("IsPressed", &TProbe::IsPressed).RunTimeOnly();
    p.Property("StaysPressed", &TProbe::StaysPressed);
    p.Property("State", &TProbe::State);
    p.Property("Parent", &TProbe::ParentProbe).RunTimeOnly();
  }
  // Each probe owns an opaque black solid brush, so the Fill hop always has an object to resolve
  // to.
  TvgOwned<TvgBrush> fill_{new TvgBrush(vgBrushSolid, 0xFF000000)};
};
RTL_DEFINE_CLASS(TProbe)

}  // namespace

TEST(VgAnimatedProperty, DottedPathsResolveWithoutRegardToCase) {
  TProbe parent, node;
  node.parent_ = &parent;
  TvgAnimatedProperty target;

  // Case is ignored in every hop: "fill" finds Fill and "COLOR" the brush's colour, which is held
  // as text, so the written colour reads back as hex text.
  target.Resolve(&node, "fill.COLOR");
  EXPECT_EQ(target.Instance(), node.Fill());
  ASSERT_TRUE(target.IsString());
  target.WriteColor(0xFF7F7F7F);
  EXPECT_EQ(node.Fill()->GetColor(), "#FF7F7F7F");

  // Parent is followed to the other probe, so the write lands there and the node's own Opacity
  // stays 1.
  target.Resolve(&node, "Parent.Opacity");
  EXPECT_EQ(target.Instance(), &parent);
  target.WriteFloat(0.25f);
  EXPECT_FLOAT_EQ(parent.Opacity, 0.25f);

  target.Resolve(&node, "Unknown.Opacity");  // an unknown hop stays on the node
  EXPECT_EQ(target.Instance(), &node);

  node.parent_ = nullptr;
  target.Resolve(&node, "Parent.Opacity");  // an empty hop ends with nothing
  EXPECT_EQ(target.Instance(), nullptr);
  // With no instance the write is dropped and the read reports failure.
  target.WriteFloat(0.5f);
  float value = 0;
  EXPECT_FALSE(target.ReadFloat(value));
}

TEST(VgAnimatedProperty, ReadsAndWritesOnlyTheMatchingKind) {
  TProbe node;
  TvgAnimatedProperty target;
  target.Resolve(&node, "Number");
  // An integer property takes a colour value whole, here 0x12345678, and gives it back through
  // ReadColor.
  target.WriteColor(0x12345678);
  EXPECT_EQ(node.Number, 0x12345678);
  TvgColor color = 0;
  EXPECT_TRUE(target.ReadColor(color));
  EXPECT_EQ(color, 0x12345678u);
  target.WriteFloat(3);  // not a float: nothing written
  EXPECT_EQ(node.Number, 0x12345678);

  target.Resolve(&node, "Opacitty");  // misspelt
  target.WriteFloat(0);
  float value = 0;
  EXPECT_FALSE(target.ReadFloat(value));
  EXPECT_FLOAT_EQ(node.Opacity, 1);

  // For an object-valued property the resolved object is exposed as HeldObject.
  target.Resolve(&node, "Fill");
  EXPECT_EQ(target.HeldObject(), node.Fill());
}

TEST(VgTriggers, AnimationsNeedAMatchAndNoMismatchEffectsTakeTheLastCondition) {
  TProbe node;
  node.IsMouseOver = true;
  struct Case {
    const char* trigger;
    const char* name;
    bool starts;
    bool enables;
  } cases[] = {
      {"IsMouseOver=true", "IsMouseOver", true, true},
      {"ismouseover=TRUE", "IsMouseOver", true, true},
      {"IsMouseOver=false", "IsMouseOver", false, false},
      {"IsMouseOver=true", "IsFocused", false, true},  // not named: animations stay
      {"IsMouseOver=true;IsPressed=true", "IsPressed", false, false},
      {"IsPressed=true;IsMouseOver=true", "IsPressed", false, true},  // the last one counts
      {"IsMissing=true", "IsMissing", false, false},                  // no such property
      {"IsMissing=true;IsMouseOver=true", "IsMouseOver", true, true},
      {"State=psBusy;IsMouseOver=true", "IsMouseOver", false, true},
      {"Opacity=1;IsMouseOver=true", "IsMouseOver", true, true},  // not an enumeration
  };
  // Every case runs on the same node, where only IsMouseOver is true and State is psIdle; for
  // "State=psBusy;IsMouseOver=true" the State condition fails, so no animation starts, yet the
  // effect follows the last condition, which holds.
  for (const Case& c : cases) {
    EXPECT_EQ(vgTriggerStartsAnimation(&node, c.trigger, c.name), c.starts) << c.trigger;
    EXPECT_EQ(vgTriggerEnablesEffect(&node, c.trigger), c.enables) << c.trigger;
  }
  // A null object never starts an animation; vgTriggerMentions matches the name regardless of
  // case, and an empty trigger mentions nothing.
  EXPECT_FALSE(vgTriggerStartsAnimation(nullptr, "IsMouseOver=true", "IsMouseOver"));
  EXPECT_TRUE(vgTriggerMentions("IsMouseOver=true", "ismouseover"));
  EXPECT_FALSE(vgTriggerMentions("", "IsMouseOver"));
}

// A picture at rest reads the pointer, focus and press looks as off; a
// press that stays is a state, read as it is, as is any other state.
TEST(VgTriggers, AtRestTheLooksOfAUsersPresenceReadOff) {
  TProbe node;
  node.IsMouseOver = node.IsPressed = true;
  node.State = psBusy;
  // At rest, pointer and press conditions read as false even though both are true on the node
  // here.
  const auto atRest = [&](const char* trigger) { return vgTriggerHolds(&node, trigger, TvgTriggerReading::AtRest); };
  EXPECT_TRUE(atRest("IsMouseOver=false"));
  EXPECT_FALSE(atRest("IsMouseOver=true"));
  EXPECT_TRUE(atRest("IsPressed=false"));
  // State is read live as psBusy and IsMouseOver=false holds at rest, so both conditions hold.
  EXPECT_TRUE(atRest("State=psBusy;IsMouseOver=false"));
  EXPECT_FALSE(vgTriggerEnablesEffect(&node, "IsMouseOver=true", TvgTriggerReading::AtRest));
  EXPECT_TRUE(vgTriggerHolds(&node, "IsMouseOver=true"));  // live, as it is
  // Once the press stays, IsPressed is read as its true value even at rest.
  node.StaysPressed = true;
  EXPECT_TRUE(atRest("IsPressed=true"));
}
