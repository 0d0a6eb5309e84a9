/*
 * Tests the node tree of TvgObject: attaching and detaching, sibling order and cached indices,
 * what freeing a node clears, owner versus parent, global and local resource lookup, data bindings
 * and their variants, delayed release, the class palette and the scene list. Make and Names build
 * single-letter nodes and read sibling order back as a string. The small subclasses log or
 * override one hook each. ManualTimers replaces the one-shot timer factory for its lifetime and
 * puts the previous one back, so Release can be driven by hand.
 */
#include "ui/core/vg_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/Application.h"
#include "ui/window/vg_guitimers.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/support/vg_headless_scene.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_visual.h"

namespace {

using vg::TvgObject;
using vg::TvgVisualObject;
using vgtest::HeadlessScene;

// Builds a T under the given owner and names it; with no owner the node must be freed by the test
// or by a parent that frees it.
template <class T = TvgObject>
T* Make(const std::string& name = {}, rtl::TComponent* owner = nullptr) {
  auto* node = new T(owner);
  node->SetName(name);
  return node;
}

// Concatenates child names in sibling order, so children named A to D read as a string such as
// "ADBC".
std::string Names(const TvgObject* parent) {
  std::string text;
  for (TvgObject* child : parent->Children()) text += child->Name();
  return text;
}

// Records the order of the attach hooks.
class TRecordingNode : public TvgObject {
  RTL_CLASS(TRecordingNode, TvgObject)
  using TvgObject::TvgObject;
  // Logs before calling the base hook, so the attach test can show that the scene hook runs before
  // ChangeParent.
  void SetNewScene(vg::IvgScene* scene) override {
    log.push_back(scene ? "scene" : "no scene");
    TvgObject::SetNewScene(scene);
  }
  std::vector<std::string> log;

 protected:
  // Logs the new parent's name, or "no parent" after a detach.
  void ChangeParent() override { log.push_back(Parent() ? "parent " + Parent()->Name() : "no parent"); }
};
RTL_DEFINE_CLASS(TRecordingNode)

// A control keeps its style parts to itself.
class TNestedControl : public TvgVisualObject {
  RTL_CLASS(TNestedControl, TvgVisualObject)
  using TvgVisualObject::TvgVisualObject;

 protected:
  // Returning true makes a FindResource started at an ancestor skip this subtree, while a search
  // started at the control itself still finds its children.
  bool HidesResources() const override { return true; }
};
RTL_DEFINE_CLASS(TNestedControl)

class TFailingData : public TvgObject {
  RTL_CLASS(TFailingData, TvgObject)
  using TvgObject::TvgObject;
  // Always throws, so the binding test can check that SetBinding absorbs a refused value.
  void SetData(const rtl::Variant&) override { throw rtl::EConvertError("refused"); }
};
RTL_DEFINE_CLASS(TFailingData)

TEST(NodeTree, AttachingMovesTheChildAndHandsItTheScene) {
  HeadlessScene scene;
  TvgObject* a = Make("A");
  TvgObject* b = Make("B");
  scene.AddObject(a);
  auto* child = Make<TRecordingNode>("C");
  a->AddObject(child);
  // Attaching to a node that already has a scene hands the scene down first, then reports the new
  // parent.
  EXPECT_EQ(child->log, (std::vector<std::string>{"scene", "parent A"}));
  EXPECT_EQ(child->GetScene(), &scene);

  a->AddObject(child);  // already there: nothing changes
  EXPECT_EQ(a->ChildrenCount(), 1);
  // The log is still two entries long: re-adding an existing child runs neither hook.
  EXPECT_EQ(child->log.size(), 2u);

  child->SetParent(b);  // b has no scene: the subtree loses it
  EXPECT_EQ(a->ChildrenCount(), 0);
  EXPECT_EQ(child->Parent(), b);
  EXPECT_EQ(child->GetScene(), nullptr);

  scene.AddObject(b);  // a root node: the scene reaches the whole subtree
  EXPECT_EQ(child->GetScene(), &scene);
  b->SetParent(a);  // leaves the scene's root list for a's children
  // Once b has a parent it is no longer a scene root, leaving only a.
  EXPECT_EQ(scene.roots, std::vector<TvgObject*>{a});

  a->AddObject(a);  // a node never becomes its own descendant
  child->AddObject(a);
  // child now sits under b, so making b its child would create a cycle; like the two calls above,
  // it is ignored.
  b->SetParent(child);
  EXPECT_EQ(a->Parent(), nullptr);
  // b keeps the parent it got from SetParent(a) a few lines up.
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(child->ChildrenCount(), 0);

  child->SetParent(nullptr);
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_EQ(child->GetScene(), nullptr);
  // child is detached, so a->Free would not reach it; freeing a also frees b.
  child->Free();
  a->Free();
}

TEST(NodeTree, ReorderingKeepsEverySiblingIndexCurrent) {
  struct Case {
    const char* name;
    void (*op)(TvgObject* parent);
    const char* order;
  };
  // Each case runs on children A, B, C, D. SetIndex moves D from 3 to 1, giving ADBC. SendToBack
  // puts C at index 0 and BringToFront puts A at the last index, so front means the end of the
  // list.
  const Case cases[] = {
      {"SetIndex", [](TvgObject* p) { p->GetChild(3)->SetIndex(1); }, "ADBC"},
      {"BringToFront", [](TvgObject* p) { p->GetChild(0)->BringToFront(); }, "BCDA"},
      {"SendToBack", [](TvgObject* p) { p->GetChild(2)->SendToBack(); }, "CABD"},
      {"Exchange", [](TvgObject* p) { p->Exchange(p->GetChild(0), p->GetChild(3)); }, "DBCA"},
      {"Remove", [](TvgObject* p) { p->RemoveObject(p->GetChild(1)); }, "ACD"},
      {"Sort", [](TvgObject* p) { p->Sort([](TvgObject* a, TvgObject* b) { return a->Name() > b->Name(); }); },
       "DCBA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvgObject* parent = Make();
    std::vector<TvgObject*> all;
    for (const char* name : {"A", "B", "C", "D"}) {
      all.push_back(Make(name));
      parent->AddObject(all.back());
    }
    for (TvgObject* child : all) child->GetIndex();  // cache every index first
    c.op(parent);
    EXPECT_EQ(Names(parent), c.order);
    // Every child must report its new position; an index cached before the op and left stale would
    // fail here.
    for (int i = 0; i < parent->ChildrenCount(); ++i) EXPECT_EQ(parent->GetChild(i)->GetIndex(), i);
    // A detached child is no longer freed with the parent, so it is freed here; among these cases
    // only Remove leaves one.
    for (TvgObject* child : all)
      if (!child->Parent()) child->Free();
    parent->Free();
  }
}

// Out-of-range SetIndex throws EListError without changing the order, GetChild answers nullptr
// outside 0..count-1, and calls involving a node that is not a child do nothing.
TEST(NodeTree, OutOfRangeIndicesChangeNothing) {
  TvgObject* parent = Make();
  TvgObject* a = Make("A");
  TvgObject* b = Make("B");
  parent->AddObject(a);
  parent->AddObject(b);
  EXPECT_THROW(a->SetIndex(2), rtl::EListError);
  EXPECT_THROW(a->SetIndex(-1), rtl::EListError);
  EXPECT_EQ(Names(parent), "AB");
  EXPECT_EQ(parent->GetChild(-1), nullptr);
  EXPECT_EQ(parent->GetChild(2), nullptr);
  TvgObject* stranger = Make("X");
  parent->RemoveObject(stranger);
  parent->Exchange(a, stranger);
  EXPECT_EQ(Names(parent), "AB");
  stranger->SetIndex(0);  // no parent: nothing
  stranger->Free();
  parent->Free();
}

// Records, for each free notification, its tag and whether the dying node
// was still in its tree and in the resource list.
class OrderLink : public vg::IvgFreeNotification {
 public:
  // Holds a reference to the log, which must outlive the link.
  OrderLink(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}
  virtual ~OrderLink() = default;
  // Casts the notifier back to a node; this link is only registered on TvgObject nodes here.
  void FreeNotification(vg::IvgFreeNotifier* node) override {
    auto* dying = dynamic_cast<TvgObject*>(node);
    const auto& slots = vg::ResourceList();
    // Checks whether the dying node is still in the global resource list at the moment it sends
    // the notification.
    const bool listed = std::find(slots.begin(), slots.end(), dying) != slots.end();
    log_.push_back(tag_ + (dying->Parent() ? " attached" : " detached") + (listed ? " listed" : ""));
  }

 private:
  std::string tag_;
  std::vector<std::string>& log_;
};

// Links are told in reverse order of registration, before the node leaves its parent or the
// resource list, and a link added twice is told once.
TEST(NodeTree, DestructionTellsLinksLastFirstWhileStillAttached) {
  std::vector<std::string> log;
  OrderLink first("first", log), second("second", log);
  TvgObject* parent = Make();
  TvgObject* node = Make();
  parent->AddObject(node);
  node->AddFreeNotify(&first);
  node->AddFreeNotify(&second);
  node->AddFreeNotify(&second);  // listed once
  node->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"second attached listed", "first attached listed"}));
  parent->Free();
}

// Freeing a node clears the scene's focus and hover if they point into its subtree, empties the
// brush and bitmap references to it, and detaches it from its parent.
TEST(NodeTree, DestructionClearsFocusHoverLinksAndSlots) {
  HeadlessScene scene;
  auto* root = Make<TvgVisualObject>("Root");
  scene.AddObject(root);
  auto* node = Make<TvgVisualObject>("Node");
  root->AddObject(node);
  auto* grandchild = Make<TvgVisualObject>("Leaf");
  node->AddObject(grandchild);
  scene.focused = node;
  scene.hovered = grandchild;

  vg::TvgBrush brush(vg::vgBrushVisual, 0);
  brush.Visual()->SetVisualObject(node);
  vg::TvgBitmap bitmap;
  bitmap.SetResource(grandchild);
  // Compared after the free: the list keeps this size, so AddResource has not grown it, and the
  // freed nodes' slots become nullptr rather than being erased.
  const auto listed = vg::ResourceList().size();
  const int nodeSlot = vg::AddResource(node), leafSlot = vg::AddResource(grandchild);

  node->Free();
  EXPECT_EQ(scene.focused, nullptr);
  EXPECT_EQ(scene.hovered, nullptr);
  EXPECT_EQ(brush.Visual()->VisualObject(), nullptr);
  EXPECT_EQ(bitmap.GetResource(), nullptr);
  EXPECT_EQ(bitmap.GetResourceName(), "");  // the resource had no name
  EXPECT_EQ(root->ChildrenCount(), 0);
  EXPECT_EQ(vg::ResourceList().size(), listed);
  EXPECT_EQ(vg::ResourceList()[nodeSlot], nullptr);
  EXPECT_EQ(vg::ResourceList()[leafSlot], nullptr);
  // The brush stays usable after its visual reference was cleared.
  brush.SetColor("#FF102030");  // still usable
  EXPECT_EQ(brush.SolidColor(), 0xFF102030u);
  root->Free();
  // Freeing a root node also removes it from the scene's root list.
  EXPECT_TRUE(scene.roots.empty());
}

// Owner (component ownership) and parent (tree) are separate links. Freeing the parent frees the
// child and takes it out of its owner's components. Freeing the owner frees what it owns and takes
// it out of its parent's children.
TEST(NodeTree, OwnerAndParentAreIndependent) {
  TvgObject* owner = Make("Owner");
  TvgObject* parent = Make("Parent");
  TvgObject* child = Make("Child", owner);
  parent->AddObject(child);
  parent->Free();  // frees its child although owner owns it
  EXPECT_EQ(owner->ComponentCount(), 0);
  TvgObject* kept = Make("Kept", owner);
  TvgObject* other = Make("Other");
  other->AddObject(kept);
  owner->Free();  // frees what it owns; the parent forgets the child
  EXPECT_EQ(other->ChildrenCount(), 0);
  other->Free();
}

// Lookup ignores case and returns the newest stored node with the name. A node with
// SetStored(false) is skipped, the next older node is found once the newest is freed, and an empty
// name finds nothing.
TEST(NodeTree, GlobalResourceLookupTakesTheNewestStoredNode) {
  TvgObject* older = Make();
  older->SetResourceName("buttonstyle");
  TvgObject* newer = Make();
  newer->SetResourceName("ButtonStyle");
  EXPECT_EQ(vg::FindResource("BUTTONSTYLE"), newer);
  EXPECT_EQ(vg::vgFindResourceNode("buttonstyle"), newer);
  TvgObject* clone = newer->Clone(nullptr);
  // The clone is newer than both nodes, but unstored, so the lookup below still returns newer.
  clone->SetStored(false);
  EXPECT_EQ(vg::FindResource("buttonstyle"), newer);
  newer->Free();
  EXPECT_EQ(vg::FindResource("buttonstyle"), older);
  EXPECT_EQ(vg::FindResource(""), nullptr);
  clone->Free();
  older->Free();
  EXPECT_EQ(vg::FindResource("buttonstyle"), nullptr);
}

// Local lookup searches descendants at any depth and ignores case (text sits two levels down), but
// stops at a control whose HidesResources is true.
TEST(NodeTree, LocalResourceLookupSkipsNestedControls) {
  TvgObject* style = Make();
  TvgObject* layout = Make();
  style->AddObject(layout);
  TvgObject* text = Make();
  text->SetResourceName("text");
  layout->AddObject(text);
  auto* control = Make<TNestedControl>();
  style->AddObject(control);
  TvgObject* inner = Make();
  inner->SetResourceName("glyph");
  control->AddObject(inner);
  EXPECT_EQ(style->FindResource("TEXT"), text);
  EXPECT_EQ(style->FindResource("glyph"), nullptr);
  EXPECT_EQ(control->FindResource("glyph"), inner);
  EXPECT_EQ(style->FindResource(""), nullptr);
  style->Free();
}

// FindBinding matches binding names without regard to case, starting with the node itself. For a
// plain node the test expects the binding value to read as its name. A missing name reads as an
// empty string, and SetBinding absorbs both a throwing SetData and an unknown name.
TEST(NodeTree, BindingsFindNodesAndSwallowRefusals) {
  TvgObject* form = Make("Form");
  TvgObject* panel = Make("Panel");
  form->AddObject(panel);
  TvgObject* edit = Make("Edit");
  edit->SetBindingName("speed");
  panel->AddObject(edit);
  auto* failing = Make<TFailingData>("Bad");
  failing->SetBindingName("bad");
  form->AddObject(failing);

  EXPECT_EQ(form->FindBinding(""), form);  // its own binding name is empty
  EXPECT_EQ(form->FindBinding("SPEED"), edit);
  EXPECT_EQ(form->GetBinding("speed").AsString(), "Edit");
  const rtl::Variant missing = form->GetBinding("nothing");
  EXPECT_EQ(missing.VarType(), rtl::varString);
  EXPECT_EQ(missing.AsString(), "");
  EXPECT_NO_THROW(form->SetBinding("bad", 5));
  EXPECT_NO_THROW(form->SetBinding("nothing", 5));
  form->Free();
}

// Only variants made by ObjectToVariant or EventToVariant count as references; plain strings
// shaped like their text, numbers and empty variants do not, and converting them back yields null.
TEST(NodeTree, BindingVariantsCarryTypedReferences) {
  TvgObject* node = Make();
  const rtl::TNotifyEvent handler = [](rtl::TObject*) {};
  struct Case {
    const char* name;
    rtl::Variant value;
    bool isObject, isEvent;
    rtl::TObject* object;
  };
  const Case cases[] = {
      {"object", vg::ObjectToVariant(node), true, false, node},
      {"event", vg::EventToVariant(handler), false, true, nullptr},
      {"text looking like an object", rtl::Variant("vgobj12345"), false, false, nullptr},
      {"text looking like an event", rtl::Variant("vgmet0000000100000002"), false, false, nullptr},
      {"number", rtl::Variant(7), false, false, nullptr},
      {"empty", rtl::Variant(), false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vg::VarIsObject(c.value), c.isObject);
    EXPECT_EQ(vg::VarIsEvent(c.value), c.isEvent);
    EXPECT_EQ(vg::VariantToObject(c.value), c.object);
    EXPECT_EQ(static_cast<bool>(vg::VariantToEvent(c.value)), c.isEvent);
  }
  node->Free();
}

// Timers that fire when the test says so.
class ManualTimers {
 public:
  // The factory records each requested interval in milliseconds and returns a Handle that adds
  // itself to live until destroyed.
  ManualTimers() {
    previous = vg::vgSetOneShotFactory([this](std::uint32_t ms, std::function<void()> fire) {
      auto handle = std::make_unique<Handle>(this, std::move(fire));
      intervals.push_back(ms);
      return handle;
    });
  }
  // Restores whatever factory was installed before, so tests do not leak manual timers into each
  // other.
  ~ManualTimers() { vg::vgSetOneShotFactory(std::move(previous)); }
  // Iterates over a copy, because firing frees a node and so destroys handles; a handle already
  // gone from live is skipped rather than called.
  void FireAll() {
    for (auto pending = live; Handle* h : pending)
      if (std::find(live.begin(), live.end(), h) != live.end()) h->fire();
  }
  std::vector<std::uint32_t> intervals;
  int alive() const { return static_cast<int>(live.size()); }

 private:
  struct Handle : vg::IvgOneShot {
    Handle(ManualTimers* owner, std::function<void()> f) : owner(owner), fire(std::move(f)) {
      owner->live.push_back(this);
    }
    // Removing itself from live makes alive() count only timers not yet destroyed, for example one
    // cancelled by freeing its node.
    ~Handle() override { std::erase(owner->live, this); }
    ManualTimers* owner;
    std::function<void()> fire;
  };
  std::vector<Handle*> live;
  vg::TvgOneShotFactory previous;
};

// Release takes seconds: 0.25 asks for 250 ms, and 0 for 1 ms. A second call replaces the pending
// timer, and firing frees the node, detaching it from its parent. Freeing a node before its timer
// fires destroys the timer.
TEST(NodeTree, ReleaseFreesOnceAndCancelsWithTheNode) {
  ManualTimers timers;
  TvgObject* parent = Make();
  TvgObject* released = Make("R");
  parent->AddObject(released);
  released->Release(0.25f);
  released->Release(0);
  EXPECT_EQ(timers.intervals, (std::vector<std::uint32_t>{250, 1}));
  EXPECT_EQ(timers.alive(), 1);  // the second call replaced the first timer
  timers.FireAll();
  EXPECT_EQ(parent->ChildrenCount(), 0);
  EXPECT_EQ(timers.alive(), 0);

  TvgObject* early = Make("E");
  parent->AddObject(early);
  early->Release(1);
  parent->Free();  // frees `early` before its timer fires
  EXPECT_EQ(timers.alive(), 0);
  timers.FireAll();  // nothing left to fire
}

// Uses the application's real timers: the loop pumps messages every 2 ms, up to 500 times, until
// the released child has left its parent.
TEST(NodeTree, ReleaseRunsOnTheApplicationsTimers) {
  vg::vgUseGuiTimers();
  TvgObject* parent = Make();
  TvgObject* released = Make("R");
  parent->AddObject(released);
  released->Release(0.001f);
  TvgObject* early = Make("E");
  parent->AddObject(early);
  early->Release(0.001f);
  early->Free();  // its timer goes with it
  for (int i = 0; i < 500 && parent->ChildrenCount() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gui::Application->ProcessMessages();
  }
  EXPECT_EQ(parent->ChildrenCount(), 0);
  parent->Free();
  // Clears the factory and animation clock so later tests in the process do not run on the
  // application's timers.
  vg::vgSetOneShotFactory(nullptr);
  vg::vgSetAniClock(nullptr);
}

// Categories stay sorted, registered classes are found by name, and within a category the most
// recently registered class comes first; TFailingData follows TNestedControl in the same call.
TEST(NodeTree, RegistryKeepsThePaletteSortedAndStreamable) {
  vg::RegisterVGObjects("Shapes", {TRecordingNode::StaticClass()});
  vg::RegisterVGObjects("Controls", {TNestedControl::StaticClass(), TFailingData::StaticClass()});
  std::vector<std::string> categories;
  for (const auto& [category, cls] : vg::ObjectList()) categories.push_back(category);
  EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end()));
  EXPECT_EQ(rtl::GetClass("TNestedControl"), TNestedControl::StaticClass());
  // Other tests of the process may have filled the palette before.
  const auto& palette = vg::ObjectList();
  const auto firstControl =
      std::find_if(palette.begin(), palette.end(), [](const auto& entry) { return entry.first == "Controls"; });
  ASSERT_NE(firstControl, palette.end());
  EXPECT_EQ(firstControl->second, TFailingData::StaticClass());  // newest of its category first
}

// AddScene ignores a scene already listed; the final check relies on the list being empty before
// this test.
TEST(NodeTree, SceneListHasNoDuplicates) {
  HeadlessScene a, b;
  vg::AddScene(&a);
  vg::AddScene(&b);
  vg::AddScene(&a);
  EXPECT_EQ(vg::SceneList().size(), 2u);
  vg::RemoveScene(&a);
  vg::RemoveScene(&b);
  EXPECT_TRUE(vg::SceneList().empty());
}

}  // namespace
