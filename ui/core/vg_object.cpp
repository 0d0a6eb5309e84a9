/*
 * Keeps a tree of nodes that carry resource and binding names, plus unit-wide registries of
 * palette classes, live nodes and scenes. Each node joins the resource registry when constructed.
 * TearDown runs once, whether reached from BeforeDestruction or the destructor. It notifies
 * free-notification links, leaves the registry and the parent or scene, and frees the children.
 * Adding and removing children keeps each child's parent, cached index, scene and visual
 * counterpart in step, and a scene is told to forget every node of a subtree that leaves it. Child
 * indices are cached lazily and reset to -1 whenever the order changes, and Release defers Free
 * through a one-shot timer whose maker a host can install.
 */
#include "ui/core/vg_object.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_visual.h"

RTL_DEFINE_CLASS(vg::TvgObject)

namespace vg {

namespace {

// ----- unit registries

std::vector<TvgObjectListEntry>& Palette() {
  // Function-local statics are built on first use, so registrations made from other units' static
  // initializers find a constructed list.
  static std::vector<TvgObjectListEntry> list;
  return list;
}

struct Resources {
  std::vector<TvgObject*> list;
  // slots maps a node to its position in list. Removal nulls the list entry instead of erasing it,
  // so every stored position stays valid.
  std::unordered_map<const TvgObject*, int> slots;
};
Resources& ResourceRegistry() {
  static Resources resources;
  return resources;
}

std::vector<IvgScene*>& Scenes() {
  static std::vector<IvgScene*> scenes;
  return scenes;
}

// The scene forgets every node of a subtree that is about to die (the nodes
// lose the scene before they are destroyed).
void ForgetSubtree(IvgScene& scene, TvgObject* top) {
  // AddObjectsToList puts top first and then its descendants depth-first, so the scene gets
  // opRemove for every node of the subtree.
  std::vector<TvgObject*> subtree;
  top->AddObjectsToList(subtree);
  for (TvgObject* node : subtree) scene.Notification(node, rtl::opRemove);
}

}  // namespace

void vgLeaveScene(IvgScene& scene, TvgObject* top) {
  // The check is true when top is the focused visual or one of its ancestors. Focus is cleared
  // first, so the scene keeps no focus on a node that is leaving.
  if (TvgVisualObject* focused = scene.GetFocused(); focused && focused->IsAncestorOrSelf(top))
    scene.SetFocused(nullptr);
  ForgetSubtree(scene, top);
}

namespace {

// Has the signature held in vgFindResource; AddResource installs it on first use.
IvgResourceNode* FindResourceNode(const std::string& name) { return FindResource(name); }

// ----- the timer behind Release

TvgOneShotFactory& OneShotFactory() {
  static TvgOneShotFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IvgOneShot> vgStartOneShot(std::uint32_t milliseconds, std::function<void()> fire) {
  // Without an installed factory the callback is not passed on, and a bare IvgOneShot is returned.
  if (OneShotFactory()) return OneShotFactory()(milliseconds, std::move(fire));
  return std::make_unique<IvgOneShot>();
}

TvgOneShotFactory vgSetOneShotFactory(TvgOneShotFactory factory) {
  // Hands back the previous factory so a caller can put it back later.
  return std::exchange(OneShotFactory(), std::move(factory));
}

// ----- construction and destruction

TvgObject::TvgObject(rtl::TComponent* owner) : rtl::TComponent(owner) { AddResource(this); }

// Covers nodes destroyed without BeforeDestruction; the FTornDown guard makes the second call a
// no-op.
TvgObject::~TvgObject() { TearDown(); }

void TvgObject::BeforeDestruction() {
  TearDown();
  inherited::BeforeDestruction();
}

void TvgObject::TearDown() {
  if (FTornDown) return;
  FTornDown = true;
  Destroying();
  FReleaseTimer.reset();
  if (IvgScene* scene = GetScene()) ForgetSubtree(*scene, this);
  // Each link is popped before it is notified, so a link that calls RemoveFreeNotify from its
  // callback finds itself already gone and is never visited twice.
  while (!FNotifyList.empty()) {
    IvgFreeNotification* link = FNotifyList.back();
    FNotifyList.pop_back();
    link->FreeNotification(this);
  }
  RemoveResource(this);
  // The scene has already forgotten the subtree by this point. The children are freed last, after
  // this node has left its parent.
  LeaveParentOrScene();
  FScene = nullptr;
  DeleteChildren();
}

void TvgObject::Publish(rtl::TPublisher<TvgObject>& p) {
  p.Property("BindingName", &TvgObject::BindingName, &TvgObject::SetBindingName);
  p.Property("ResourceName", &TvgObject::ResourceName, &TvgObject::SetResourceName);
  p.Property("Parent", &TvgObject::Parent).RunTimeOnly();
}

// ----- the node tree

void TvgObject::LeaveParentOrScene() {
  // A node sits either under a parent or directly in a scene, and it is removed from whichever
  // holds it.
  if (FParent)
    FParent->RemoveObject(this);
  else if (FScene)
    FScene->RemoveObject(this);
}

void TvgObject::SetParent(TvgObject* value) {
  // value->IsAncestorOrSelf(this) is true when this node is value or one of value's ancestors;
  // moving a node under its own descendant would form a cycle, so the call is ignored.
  if (value == FParent || (value && value->IsAncestorOrSelf(this))) return;
  LeaveParentOrScene();
  if (value)
    value->AddObject(this);
  else
    FParent = nullptr;
}

void TvgObject::SetNewScene(IvgScene* scene) {
  FScene = scene;
  // The scene is pushed down the whole subtree, so every descendant answers GetScene without
  // walking up.
  for (TvgObject* child : FChildren) child->SetNewScene(scene);
}

bool TvgObject::IsAncestorOrSelf(const TvgObject* node) const {
  for (const TvgObject* n = this; n; n = n->FParent)
    if (n == node) return true;
  return false;
}

void TvgObject::AddObject(TvgObject* child) {
  // IsAncestorOrSelf(child) is true when child is this node or one of its ancestors; adding it
  // would form a cycle.
  if (!child || IsAncestorOrSelf(child)) return;  // a node never contains itself
  // A child that belongs to another parent, or sits directly in a scene, leaves it before joining.
  if (child->FParent != this && (child->FParent || child->FScene)) child->LeaveParentOrScene();
  // Adding a child that is already present changes nothing.
  if (child->FParent == this && std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end()) return;
  if (FChildren.capacity() == 0) FChildren.reserve(10);
  FChildren.push_back(child);
  // A new child always goes last, so its cached index is known without renumbering.
  child->FIndex = static_cast<int>(FChildren.size()) - 1;
  child->FParent = this;
  child->SetNewScene(GetScene());
  child->ChangeParent();
  if (FIsVisual && child->IsEnabledEffect()) {
    FVisual->FHasEffect = true;
    FVisual->UpdateEffects();
  }
  if (FIsVisual && child->FIsVisual) FVisual->AttachChild(child->FVisual);
}

void TvgObject::RemoveObject(TvgObject* child) {
  if (!child || child->FParent != this) return;
  const int index = child->GetIndex();
  // GetIndex may renumber the siblings. The slot check confirms that the number really points at
  // this child before anything is unlinked.
  if (index < 0 || index >= ChildrenCount() || FChildren[static_cast<std::size_t>(index)] != child) return;
  const auto it = FChildren.begin() + index;
  const bool bothVisual = FIsVisual && child->FIsVisual;
  // The scene drops focus and forgets the subtree while the child is still linked here.
  if (IvgScene* scene = GetScene()) vgLeaveScene(*scene, child);
  if (bothVisual) FVisual->DetachChild(child->FVisual);
  child->FParent = nullptr;
  child->SetNewScene(nullptr);
  // Erasing shifts every later child down by one, so the removed child and all those after it lose
  // their cached index. For example, removing index 2 of 5 clears indices 2 to 4, and those at 0
  // and 1 keep theirs.
  for (auto later = it; later != FChildren.end(); ++later) (*later)->FIndex = -1;
  FChildren.erase(it);
  // The removed child may have been the one that supplied the effect, so the flag is worked out
  // again.
  if (FIsVisual) FVisual->RecalcHasEffect();
  if (bothVisual) {
    FVisual->RecalcNeedAlign();
    child->FVisual->SetTempCanvas(nullptr);
  }
}

void TvgObject::Exchange(TvgObject* a, TvgObject* b) {
  auto ia = std::find(FChildren.begin(), FChildren.end(), a);
  auto ib = std::find(FChildren.begin(), FChildren.end(), b);
  if (ia == FChildren.end() || ib == FChildren.end()) return;
  std::iter_swap(ia, ib);
  // Swapping the cached indices keeps both correct without a renumbering walk.
  std::swap(a->FIndex, b->FIndex);
  if (FIsVisual && !IsLoading()) FVisual->Realign();
}

void TvgObject::DeleteChildren() {
  IvgScene* scene = GetScene();
  // Each child loses its parent and scene before Free. Its own TearDown then finds neither, so it
  // does not call back into this node's list or the scene.
  while (!FChildren.empty()) {
    TvgObject* child = FChildren.back();
    FChildren.pop_back();
    if (scene) ForgetSubtree(*scene, child);
    child->FParent = nullptr;
    child->SetNewScene(nullptr);
    child->Free();
  }
  // Assigning an empty vector also gives up the reserved capacity.
  FChildren = {};
}

TvgObject* TvgObject::GetChild(int index) const {
  if (index < 0 || index >= ChildrenCount()) return nullptr;
  return FChildren[static_cast<std::size_t>(index)];
}

IvgScene* TvgObject::GetScene() {
  // The scene is cached from the first ancestor that has one.
  if (!FScene && FParent) FScene = FParent->GetScene();
  return FScene;
}

// One walk numbers every sibling, so asking each child in turn stays linear.
int TvgObject::GetIndex() {
  // FIndex below zero means the index is unknown.
  if (FIndex < 0 && FParent) {
    const auto& siblings = FParent->FChildren;
    for (std::size_t i = 0; i < siblings.size(); ++i) siblings[i]->FIndex = static_cast<int>(i);
    if (FIndex < 0) return static_cast<int>(siblings.size());  // not among them (painted under a stand-in parent)
  }
  return FIndex;
}

void TvgObject::ResetChildIndices() {
  for (TvgObject* child : FChildren) child->FIndex = -1;
}

void TvgObject::MoveChild(TvgObject* child, int index) {
  auto it = std::find(FChildren.begin(), FChildren.end(), child);
  FChildren.erase(it);
  FChildren.insert(FChildren.begin() + index, child);
  // Indices are only marked unknown here; the next GetIndex renumbers all siblings in one walk.
  ResetChildIndices();
}

void TvgObject::SetIndex(int index) {
  if (!FParent) return;
  auto& siblings = FParent->FChildren;
  if (std::find(siblings.begin(), siblings.end(), this) == siblings.end()) return;
  // For example, with three siblings only 0 to 2 are accepted, and 3 throws EListError.
  if (index < 0 || index >= static_cast<int>(siblings.size()))
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  FParent->MoveChild(this, index);
  if (FIsVisual && FParent->FIsVisual && !IsLoading()) FParent->FVisual->Realign();
}

void TvgObject::BringToFront() {
  if (!FParent) return;
  FParent->MoveChild(this, FParent->ChildrenCount() - 1);
  // Moving to the front repaints this node's visual, while SendToBack realigns the parent.
  if (FIsVisual) FVisual->Repaint();
}

void TvgObject::SendToBack() {
  if (!FParent) return;
  FParent->MoveChild(this, 0);
  if (FParent->FIsVisual) FParent->FVisual->Realign();
}

void TvgObject::Sort(const std::function<bool(TvgObject* a, TvgObject* b)>& less) {
  // stable_sort keeps children that compare equal in their current order.
  std::stable_sort(FChildren.begin(), FChildren.end(), less);
  ResetChildIndices();
}

void TvgObject::AddObjectsToList(std::vector<TvgObject*>& list) {
  list.push_back(this);
  for (TvgObject* child : FChildren) child->AddObjectsToList(list);
}

TvgVisualObject* TvgObject::HasClipParent() const {
  for (TvgObject* child : FChildren)
    if (child->FIsVisual && child->FVisual->ClipParent()) return child->FVisual;
  return nullptr;
}

// ----- resources and bindings

void TvgObject::SetResourceName(const std::string& value) {
  if (value != FResourceName) FResourceName = value;
}

void TvgObject::SetBindingName(const std::string& value) {
  if (value != FBindingName) FBindingName = value;
}

TvgObject* TvgObject::FindResource(const std::string& name) {
  if (name.empty()) return nullptr;
  for (TvgObject* child : FChildren) {
    if (rtl::SameText(child->FResourceName, name)) return child;
    // A child that hides resources can still match by its own name, but its subtree is not
    // searched.
    if (child->HidesResources()) continue;
    if (TvgObject* found = child->FindResource(name)) return found;
  }
  return nullptr;
}

void TvgObject::UpdateResource() {
  if (IsLoading() || IsDestroying()) return;
  for (TvgObject* child : FChildren) child->UpdateResource();
}

TvgObject* TvgObject::FindBinding(const std::string& name) {
  // The node itself is tried first. Then, at each level, a child's own name is tested before its
  // subtree is searched.
  if (rtl::SameText(FBindingName, name)) return this;
  for (TvgObject* child : FChildren) {
    if (rtl::SameText(child->FBindingName, name)) return child;
    if (TvgObject* found = child->FindBinding(name)) return found;
  }
  return nullptr;
}

rtl::Variant TvgObject::GetBinding(const std::string& name) {
  TvgObject* node = FindBinding(name);
  // When no node matches, the result is an empty string variant.
  return node ? node->GetData() : rtl::Variant(u"");
}

void TvgObject::SetBinding(const std::string& name, const rtl::Variant& value) {
  TvgObject* node = FindBinding(name);
  if (!node) return;
  try {
    node->SetData(value);
  } catch (const std::exception&) {
    // A value the target cannot take leaves it as it was.
  }
}

// By default a node's data is its component name, and SetData ignores what it is given.
rtl::Variant TvgObject::GetData() { return rtl::Variant(Name()); }

void TvgObject::SetData(const rtl::Variant&) {}

void TvgObject::SetStored(bool value) {
  // An unchanged value stops the walk, so children below this node are not visited.
  if (value == FStored) return;
  FStored = value;
  for (TvgObject* child : FChildren) child->SetStored(value);
}

// ----- life

void TvgObject::AddFreeNotify(IvgFreeNotification* link) {
  // Null links and duplicates are ignored.
  if (link && std::find(FNotifyList.begin(), FNotifyList.end(), link) == FNotifyList.end())
    FNotifyList.push_back(link);
}

void TvgObject::RemoveFreeNotify(IvgFreeNotification* link) { std::erase(FNotifyList, link); }

void TvgObject::Release(float delay) {
  // A zero interval would never fire; the shortest wait is one millisecond.
  const auto ms = static_cast<std::uint32_t>(std::max<std::int64_t>(1, rtl::Round(double(delay) * 1000)));
  // Assigning the new timer drops any earlier one. The lambda captures this, and TearDown resets
  // the timer.
  FReleaseTimer = vgStartOneShot(ms, [this] { Free(); });
}

// ----- streaming hooks

void TvgObject::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent* root) {
  inherited::GetChildren(proc, root);
  // A node that streams its children to its parent lists none of them itself. Its parent lists
  // them instead, just before listing that node.
  if (StreamsChildrenToParent()) return;
  for (TvgObject* child : FChildren) {
    if (child->StreamsChildrenToParent())
      for (TvgObject* lifted : child->FChildren)
        if (lifted->FStored) proc(lifted);
    if (child->FStored) proc(child);
  }
}

rtl::TComponent* TvgObject::GetParentComponent() const {
  // The parent decides which component counts as the streaming parent of its children.
  if (FParent) return FParent->StreamingParentOfChild();
  return FScene ? FScene->GetComponent() : nullptr;
}

void TvgObject::SetParentComponent(rtl::TComponent* value) {
  inherited::SetParentComponent(value);
  // Components that are neither nodes nor scenes leave the node detached after it has left its old
  // parent.
  if (FParent) FParent->RemoveObject(this);
  if (auto* node = dynamic_cast<TvgObject*>(value))
    node->AddObject(this);
  else if (auto* scene = dynamic_cast<IvgScene*>(value))
    scene->AddObject(this);
}

// ----- unit functions

const std::vector<TvgObjectListEntry>& ObjectList() { return Palette(); }

// The list stays sorted by category, the newest first among equals: the
// place a pair put at the front would reach in a stable re-sort, found
// without sorting the whole list for every class at start-up.
void RegisterVGObject(const std::string& category, rtl::TClass cls) {
  auto& list = Palette();
  // The list must already be sorted. partition_point finds the first entry whose category is not
  // below the new one, and inserting there puts the newcomer before its equals. For example, with
  // [A, B(x)], registering B(y) gives [A, B(y), B(x)].
  const auto place = std::partition_point(list.begin(), list.end(), [&](const TvgObjectListEntry& entry) {
    return rtl::AnsiCompareText(entry.first, category) < 0;
  });
  list.insert(place, {category, cls});
}

void RegisterVGObjects(const std::string& category, std::initializer_list<rtl::TClass> classes) {
  for (rtl::TClass cls : classes) {
    RegisterVGObject(category, cls);
    rtl::RegisterClass(cls);
  }
}

const std::vector<TvgObject*>& ResourceList() { return ResourceRegistry().list; }

int AddResource(TvgObject* node) {
  if (!vgFindResource) vgFindResource = &FindResourceNode;
  auto& registry = ResourceRegistry();
  // A duplicate registration keeps and returns the existing slot without appending.
  auto [slot, added] = registry.slots.try_emplace(node, static_cast<int>(registry.list.size()));
  if (added) registry.list.push_back(node);
  return slot->second;
}

void RemoveResource(TvgObject* node) {
  auto& registry = ResourceRegistry();
  auto slot = registry.slots.find(node);
  if (slot == registry.slots.end()) return;
  // The list is never shortened, so the slots of other nodes stay valid.
  registry.list[static_cast<std::size_t>(slot->second)] = nullptr;
  registry.slots.erase(slot);
}

TvgObject* FindResource(const std::string& name) {
  if (name.empty()) return nullptr;
  const auto& list = ResourceRegistry().list;
  // The search runs from newest to oldest, so the most recently registered stored node with that
  // name wins; null slots and unstored nodes are skipped.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && (*it)->Stored() && rtl::SameText((*it)->ResourceName(), name)) return *it;
  return nullptr;
}

const std::vector<IvgScene*>& SceneList() { return Scenes(); }

void AddScene(IvgScene* scene) {
  // Null scenes and scenes already listed are ignored.
  if (scene && std::find(Scenes().begin(), Scenes().end(), scene) == Scenes().end()) Scenes().push_back(scene);
}

void RemoveScene(IvgScene* scene) { std::erase(Scenes(), scene); }

bool VarIsObject(const rtl::Variant& value) { return value.VarType() == rtl::varObject; }

rtl::Variant ObjectToVariant(rtl::TObject* object) { return rtl::Variant(object); }

rtl::TObject* VariantToObject(const rtl::Variant& value) {
  // A variant that holds no object yields null.
  return VarIsObject(value) ? value.AsObject() : nullptr;
}

bool VarIsEvent(const rtl::Variant& value) { return value.VarType() == rtl::varEvent; }

rtl::Variant EventToVariant(const rtl::TNotifyEvent& event) { return rtl::Variant(event); }

rtl::TNotifyEvent VariantToEvent(const rtl::Variant& value) {
  // A variant that holds no event yields a default-constructed event.
  return VarIsEvent(value) ? value.AsEvent() : rtl::TNotifyEvent();
}

}  // namespace vg
