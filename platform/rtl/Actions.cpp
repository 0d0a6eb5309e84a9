/*
 * Registers the action classes for streaming and keeps the two-way tie between actions and their
 * client links. An action's list of link pointers is changed only by TActionLink::SetAction, which
 * the action's destructor also calls. Each loop over the links walks a copy of that list, so a
 * link that lets go during the call does not disturb the walk. Most property setters hand the new
 * value to the links before storing it, while image index and action list changes go out as one
 * Change through each link's OnChange.
 */
#include "platform/rtl/Actions.h"

#include <algorithm>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(rtl::TBasicAction)
RTL_DEFINE_CLASS(rtl::TCustomAction)
RTL_DEFINE_CLASS(rtl::TAction)
RTL_DEFINE_CLASS(rtl::TCustomImageList)
RTL_DEFINE_CLASS(rtl::TCustomActionList)
RTL_DEFINE_CLASS(rtl::TActionList)

namespace rtl {

// ----- TBasicAction

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

// Each SetAction(nullptr) erases that link from clients_, so the list shrinks until it is empty;
// taking back() each time avoids iterating a vector that changes under the loop.
TBasicAction::~TBasicAction() {
  while (!clients_.empty()) clients_.back()->SetAction(nullptr);
}

void TBasicAction::SetOnExecute(const TNotifyEvent& value) {
  // Links get the new handler while onExecute_ still holds the old one, so a link can compare the
  // two through OnExecute().
  for (TActionLink* link : std::vector<TActionLink*>(clients_)) link->SetOnExecute(value);
  onExecute_ = value;
}

bool TBasicAction::Execute() {
  if (!onExecute_) return false;
  onExecute_(this);
  return true;
}

bool TBasicAction::Update() {
  if (!onUpdate_) return false;
  onUpdate_(this);
  return true;
}

void TBasicAction::Change() {
  for (TActionLink* link : std::vector<TActionLink*>(clients_))
    if (link->OnChange) link->OnChange(this);
}

// ----- TCustomAction

void TCustomAction::Publish(rtl::TPublisher<TCustomAction>& p) {
  using T = TCustomAction;
  // The defaults given here equal the fields' initial values (enabled_ and visible_ true,
  // helpContext_ 0, helpType_ htKeyword, imageIndex_ -1).
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  p.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  p.Property("Hint", &T::Hint, &T::SetHint);
  p.Property("HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0);
  p.Property("HelpKeyword", &T::HelpKeyword, &T::SetHelpKeyword);
  p.Property("HelpType", &T::HelpType, &T::SetHelpType).Default(htKeyword);
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
}

template <class T, class F>
void TCustomAction::ChangeValue(T& field, const T& value, F tellLink) {
  // An equal value returns before any link is called, so setting the same caption twice tells the
  // links nothing.
  if (field == value) return;
  for (TActionLink* link : std::vector<TActionLink*>(Clients())) tellLink(*link);
  // Stored only after every link has seen the value, so a link can still read the old value
  // through the action's getter.
  field = value;
}

void TCustomAction::SetCaption(const rtl::WideString& value) {
  ChangeValue(caption_, value, [&](TActionLink& link) { link.SetCaption(value); });
}
void TCustomAction::SetEnabled(bool value) {
  ChangeValue(enabled_, value, [&](TActionLink& link) { link.SetEnabled(value); });
}
void TCustomAction::SetVisible(bool value) {
  ChangeValue(visible_, value, [&](TActionLink& link) { link.SetVisible(value); });
}
void TCustomAction::SetHint(const rtl::WideString& value) {
  ChangeValue(hint_, value, [&](TActionLink& link) { link.SetHint(value); });
}
void TCustomAction::SetHelpContext(int value) {
  ChangeValue(helpContext_, value, [&](TActionLink& link) { link.SetHelpContext(value); });
}
void TCustomAction::SetHelpKeyword(const std::string& value) {
  ChangeValue(helpKeyword_, value, [&](TActionLink& link) { link.SetHelpKeyword(value); });
}
void TCustomAction::SetHelpType(THelpType value) {
  ChangeValue(helpType_, value, [&](TActionLink& link) { link.SetHelpType(value); });
}

// Unlike the other setters, this one stores the value before Change, so OnChange handlers read the
// new index.
void TCustomAction::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  Change();
}

// The free notification moves from the old list to the new one, so freeing the new list later
// clears actionList_ through Notification.
void TCustomAction::SetActionList(TCustomActionList* value) {
  if (value == actionList_) return;
  if (actionList_) actionList_->RemoveFreeNotification(this);
  actionList_ = value;
  if (actionList_) actionList_->FreeNotification(this);
  Change();
}

void TCustomAction::Notification(TComponent* component, TOperation operation) {
  TBasicAction::Notification(component, operation);
  // Only the pointer is dropped; no Change is sent to the links.
  if (operation == opRemove && component == actionList_) actionList_ = nullptr;
}

bool TCustomAction::DoHint(rtl::WideString&) { return true; }

// ----- TActionLink

TActionLink::~TActionLink() { SetAction(nullptr); }

// Removing from the old action before adding to the new keeps each link in at most one action's
// clients_, and an unchanged action returns early so no duplicate entry is pushed.
void TActionLink::SetAction(TBasicAction* action) {
  if (action == action_) return;
  if (action_) std::erase(action_->clients_, this);
  action_ = action;
  if (action_) action_->clients_.push_back(this);
}

// ----- TCustomImageList

void TCustomImageList::Publish(rtl::TPublisher<TCustomImageList>& p) {
  using T = TCustomImageList;
  p.Property("Width", &T::Width, &T::SetWidth).Default(16);
  p.Property("Height", &T::Height, &T::SetHeight).Default(16);
}

// ----- TCustomActionList

void TCustomActionList::Publish(rtl::TPublisher<TCustomActionList>& p) {
  p.Property("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
}

// Same hand-over of the free notification as SetActionList, but no links are told.
void TCustomActionList::SetImages(TCustomImageList* value) {
  if (value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void RegisterActionClasses() {
  rtl::RegisterClasses<TBasicAction, TCustomAction, TAction, TCustomImageList, TCustomActionList, TActionList>();
}

}  // namespace rtl
