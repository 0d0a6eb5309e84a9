/*
 * Keeps a control in step with an action only while the two still agree: each Is...Linked check
 * passes only when the base link reports the property linked and the control's current value
 * equals the action's, and each setter passes the action's new value to the control only then, so
 * a control property changed by hand stops following the action. The caption maps to the Text
 * property of TvgTextControl and its subclasses, read and written through the published property
 * table.
 */
#include "ui/core/vg_actionlink.h"

#include <cstring>

#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variant.h"
#include "ui/core/vg_control.h"

namespace vg {

namespace {

// The text control class belongs to the controls, above this layer: it is
// known here by name and its Text through the property table.
const rtl::TPropertyInfo* TextProperty(rtl::TObject* node) {
  // Walks from the node's class up to the root, so subclasses match; the property is then looked
  // up in the node's own class table.
  for (rtl::TClass cls = node->ClassType(); cls; cls = cls->parent)
    if (std::strcmp(cls->name, "TvgTextControl") == 0) return rtl::PublishedOf(node->ClassType()).FindProperty("Text");
  return nullptr;
}

bool SameCode(const rtl::TNotifyEvent& a, const rtl::TNotifyEvent& b) {
  // Two empty handlers count as equal; otherwise the handlers are compared as Variants.
  if (!a && !b) return true;
  return rtl::Variant(a) == rtl::Variant(b);
}

}  // namespace

bool vgTextOf(rtl::TObject* node, rtl::WideString& text) {
  const rtl::TPropertyInfo* property = TextProperty(node);
  // False, with text left untouched, for nodes outside TvgTextControl.
  if (!property) return false;
  text = property->GetWideString(node);
  return true;
}

void vgSetTextOf(rtl::TObject* node, const rtl::WideString& text) {
  if (const rtl::TPropertyInfo* property = TextProperty(node)) property->SetWideString(node, text);
}

TvgControlActionLink::TvgControlActionLink(TvgControl* client) : rtl::TActionLink(client), FClient(*client) {}

bool TvgControlActionLink::IsCaptionLinked() const {
  rtl::WideString text;
  // A control without Text never has its caption linked, so SetCaption never writes to it.
  return TActionLink::IsCaptionLinked() && vgTextOf(&FClient, text) && text == CustomAction()->Caption();
}

bool TvgControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && CustomAction()->Enabled() == FClient.Enabled();
}

bool TvgControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && CustomAction()->Visible() == FClient.Visible();
}

bool TvgControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && CustomAction()->Hint() == FClient.Hint();
}

bool TvgControlActionLink::IsHelpLinked() const {
  if (!TActionLink::IsHelpLinked()) return false;
  const rtl::TCustomAction& action = *CustomAction();
  // Help is linked only when context, keyword and type all match.
  return action.HelpContext() == FClient.HelpContext() && action.HelpKeyword() == FClient.HelpKeyword() &&
         action.HelpType() == FClient.HelpType();
}

bool TvgControlActionLink::IsOnExecuteLinked() const {
  // Linked while the control's OnClick is the same handler as the action's OnExecute.
  return TActionLink::IsOnExecuteLinked() && SameCode(Action()->OnExecute(), FClient.OnClick);
}

void TvgControlActionLink::SetCaption(const rtl::WideString& value) {
  if (IsCaptionLinked()) vgSetTextOf(&FClient, value);
}

void TvgControlActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) FClient.SetEnabled(value);
}

void TvgControlActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) FClient.SetVisible(value);
}

void TvgControlActionLink::SetHint(const rtl::WideString& value) {
  if (IsHintLinked()) FClient.SetHint(value);
}

// The control's help setters choose its HelpType; a control following the
// action keeps the action's.
void TvgControlActionLink::SetHelpContext(int value) {
  if (!IsHelpLinked()) return;
  FClient.SetHelpContext(value);
  FClient.SetHelpType(CustomAction()->HelpType());
}

void TvgControlActionLink::SetHelpKeyword(const std::string& value) {
  if (!IsHelpLinked()) return;
  FClient.SetHelpKeyword(value);
  FClient.SetHelpType(CustomAction()->HelpType());
}

void TvgControlActionLink::SetHelpType(rtl::THelpType value) {
  if (IsHelpLinked()) FClient.SetHelpType(value);
}

void TvgControlActionLink::SetOnExecute(const rtl::TNotifyEvent& value) {
  if (IsOnExecuteLinked()) FClient.OnClick = value;
}

bool TvgControlActionLink::DoShowHint(rtl::WideString& hint) {
  // The action may rewrite the hint; true is returned with or without an action.
  if (rtl::TCustomAction* action = CustomAction()) action->DoHint(hint);
  return true;
}

}  // namespace vg
