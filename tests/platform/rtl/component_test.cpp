/*
 * Tests the component runtime: the class records that RTL_CLASS and RTL_DEFINE_CLASS give each
 * class, Assign between persistent objects, and how owners hold, name, notify and free the
 * components they own. The helper classes below log into the shared journal vector from their
 * destructor, BeforeDestruction and Notification. So each test clears journal before the steps it
 * checks and then compares the order recorded. Components are made with new and are either freed
 * by the owner they were given or freed directly with Free.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

using namespace rtl;

namespace {

// Shared by every TWatcher across tests; entries read "before <class> <name>", "<name> +<other>",
// "<name> -<other>" or "~<name>", so a test must clear it before the steps whose order it
// compares.
std::vector<std::string> journal;

class TBrushLike : public TPersistent {
  RTL_CLASS(TBrushLike, TPersistent)
  int color = 0;
  // Copies only from another TBrushLike; any other source, nil included, goes to the inherited
  // Assign, which the Persistent test expects to throw EConvertError naming both classes.
  void Assign(const TPersistent* source) override {
    if (auto* brush = dynamic_cast<const TBrushLike*>(source)) {
      color = brush->color;
      return;
    }
    inherited::Assign(source);
  }
};
RTL_DEFINE_CLASS(TBrushLike)

class TFontLike : public TPersistent {
  RTL_CLASS(TFontLike, TPersistent)
};
RTL_DEFINE_CLASS(TFontLike)

class TWatcher : public TComponent {
  RTL_CLASS(TWatcher, TComponent)
  using TComponent::TComponent;
  // Runs after the owner has already taken this component out and notified everyone, so "~name" is
  // the last entry for each freed component.
  ~TWatcher() override { journal.push_back("~" + Name()); }

  TComponent* watched = nullptr;
  // Keeps target as a weak reference; FreeNotification has target call this watcher's Notification
  // with opRemove when it is freed, which clears watched below.
  void Watch(TComponent* target) {
    watched = target;
    if (target) target->FreeNotification(this);
  }

 protected:
  // Calls inherited first; the owner-frees test shows an owner's Notification passing a removal on
  // to each component it owns, so siblings log each other's removal through it.
  void Notification(TComponent* component, TOperation operation) override {
    inherited::Notification(component, operation);
    journal.push_back(Name() + (operation == opInsert ? " +" : " -") + component->Name());
    if (operation == opRemove && component == watched) watched = nullptr;
  }
  // Logs before calling inherited, and the owner-frees test expects the most derived class name
  // here, so the object's type is still whole at this point.
  void BeforeDestruction() override {
    journal.push_back("before " + ClassName() + " " + Name());
    inherited::BeforeDestruction();
  }
};
RTL_DEFINE_CLASS(TWatcher)

class TSpecialWatcher : public TWatcher {
  RTL_CLASS(TSpecialWatcher, TWatcher)
  using TWatcher::TWatcher;
};
RTL_DEFINE_CLASS(TSpecialWatcher)

TWatcher* MakeWatcher(TComponent* owner, const std::string& name) {
  auto* watcher = new TWatcher(owner);
  watcher->SetName(name);
  return watcher;
}

}  // namespace

// ClassType and StaticClass return the same record, whose parent links walk up to TObject;
// InheritsFrom follows them, so a sibling TPersistent descendant answers false.
TEST(Object, ClassNamesAndInheritance) {
  TSpecialWatcher special(nullptr);
  const TObject& object = special;
  EXPECT_EQ(object.ClassName(), "TSpecialWatcher");
  EXPECT_EQ(object.ClassType(), TSpecialWatcher::StaticClass());
  EXPECT_EQ(TSpecialWatcher::StaticClass()->parent, TWatcher::StaticClass());
  EXPECT_TRUE(object.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(object.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(object.InheritsFrom(TFontLike::StaticClass()));
  EXPECT_NE(TWatcher::StaticClass()->createComponent, nullptr);
  EXPECT_EQ(TComponent::StaticClass()->parent->name, std::string("TPersistent"));
}

TEST(Persistent, AssignCopiesKnownClassesAndNamesBothOtherwise) {
  TBrushLike a, b;
  a.color = 7;
  b.Assign(&a);
  EXPECT_EQ(b.color, 7);
  TFontLike font;
  try {
    b.Assign(&font);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFontLike to a TBrushLike");
  }
  try {
    font.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TFontLike");
  }
}

// Free logs the owner's BeforeDestruction first, then removes owned components from last to first:
// Label, at index 1, goes before Button.
TEST(Component, OwnerFreesOwnedWithNotificationsWhileTypesAreIntact) {
  journal.clear();
  TWatcher* form = new TSpecialWatcher(nullptr);
  form->SetName("Form");
  MakeWatcher(form, "Button");
  TWatcher* label = MakeWatcher(form, "Label");
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->Components(1), label);
  EXPECT_EQ(label->ComponentIndex(), 1);
  // Name lookup ignores case, so "LABEL" finds Label; an unknown name gives null, while an index
  // past the end throws.
  EXPECT_EQ(form->FindComponent("LABEL"), label);
  EXPECT_EQ(form->FindComponent("Missing"), nullptr);
  EXPECT_THROW(form->Components(2), EListError);
  journal.clear();
  form->Free();
  const std::vector<std::string> expected = {
      "before TSpecialWatcher Form",
      "Label -Label", "Button -Label", "Form -Label", "before TWatcher Label", "~Label",
      "Button -Button", "Form -Button", "before TWatcher Button", "~Button",
      "~Form"};
  // The owner, still of its own class, takes each owned component out (its
  // Notification forwards the removal to all it owns, the leaving one
  // included), then frees it.
  EXPECT_EQ(journal, expected);
}

// SetName refuses non-identifiers and any name matching a sibling's regardless of case, except a
// case change of the component's own name; InsertComponent applies the same check and leaves the
// component with its old owner when it fails.
TEST(Component, NamesAreIdentifiersUniquePerOwnerIgnoringCase) {
  TComponent form(nullptr);
  auto* first = new TComponent(&form);
  first->SetName("Edit1");
  auto* second = new TComponent(&form);
  try {
    second->SetName("EDIT1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named EDIT1 already exists");
  }
  first->SetName("EDIT1");  // a change of case only is fine
  EXPECT_EQ(first->Name(), "EDIT1");
  EXPECT_THROW(second->SetName("1abc"), EComponentError);
  EXPECT_THROW(second->SetName("a b"), EComponentError);
  TComponent other(nullptr);
  auto* clash = new TComponent(&other);
  clash->SetName("edit1");
  EXPECT_THROW(form.InsertComponent(clash), EComponentError);
  EXPECT_EQ(clash->Owner(), &other);
}

TEST(Component, FreeNotificationClearsWeakReferences) {
  journal.clear();
  TWatcher* observer = MakeWatcher(nullptr, "Observer");
  TWatcher* target = MakeWatcher(nullptr, "Target");
  observer->Watch(target);
  target->Free();
  EXPECT_EQ(observer->watched, nullptr);

  TWatcher* other = MakeWatcher(nullptr, "Other");
  observer->Watch(other);
  // After this, freeing other no longer calls observer, so watched keeps the old pointer value,
  // which the test only compares.
  other->RemoveFreeNotification(observer);
  journal.clear();
  other->Free();
  EXPECT_EQ(observer->watched, other);  // unlinked: no longer told
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Observer -Other"), 0);

  // Siblings hear of each other through their owner.
  TWatcher* owner = MakeWatcher(nullptr, "Owner");
  TWatcher* left = MakeWatcher(owner, "Left");
  left->Watch(MakeWatcher(owner, "Right"));
  left->watched->Free();
  EXPECT_EQ(left->watched, nullptr);
  // Freeing Owner also frees Left; observer has no owner and must be freed by hand.
  owner->Free();
  observer->Free();
}

// Moving a child logs its removal from A and then its insertion into B, and the child takes on B's
// csDesigning state.
TEST(Component, InsertMovesBetweenOwnersAndDestroyingMarksTheTree) {
  journal.clear();
  TWatcher* a = MakeWatcher(nullptr, "A");
  TWatcher* b = MakeWatcher(nullptr, "B");
  TWatcher* child = MakeWatcher(a, "Child");
  b->SetDesigning(true);
  b->InsertComponent(child);
  EXPECT_EQ(child->Owner(), b);
  EXPECT_EQ(a->ComponentCount(), 0);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "A -Child"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "B +Child"), journal.end());
  // Destroying marks B and also its owned child with csDestroying, before anything is freed.
  b->Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
  a->Free();
  b->Free();
}
