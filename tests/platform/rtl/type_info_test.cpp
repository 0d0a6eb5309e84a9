/*
 * Exercises the runtime type layer, in which classes declared with RTL_CLASS list their properties
 * and methods in a static Publish function. The tests then reach those members by name or dotted
 * path through FindPropertyPath, GetPropText/SetPropText and GetPropValue/SetPropValue. The test
 * classes are a brush object held by a node, a collection item, a node with one property of each
 * kind, a subclass that redeclares a default, and a form whose published methods events bind to.
 * Further tests check Variant kinds and conversions, the case-insensitive class registry, and
 * collection item IDs, order and copying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variant.h"

using namespace rtl;

namespace {

// Three values, so EnumInfoOf reports Count 3 and ordinal 3 is out of range: Name(3) gives an
// empty string and SetOrdinal(…, 3) throws.
RTL_ENUM(TInfoAlign, iaNone, iaTop, iaClient)
using TInfoAnchors = TSet<TInfoAlign>;

// Reached as the node's read-only Fill property; because Assign copies color, SetPropValue on Fill
// copies into the existing brush instead of swapping the pointer.
class TInfoBrush : public TPersistent {
  RTL_CLASS(TInfoBrush, TPersistent)
  std::string color = "#FF000000";
  void Assign(const TPersistent* source) override {
    // void(...) lets the assignment and the return share one statement; any source that is not a
    // TInfoBrush falls through to inherited::Assign.
    if (auto* brush = dynamic_cast<const TInfoBrush*>(source)) return void(color = brush->color);
    inherited::Assign(source);
  }

 private:
  // Published as "Color", which is what lets the path "Fill.Color" resolve through the node.
  static void Publish(TPublisher<TInfoBrush>& p) { p.Property("Color", &TInfoBrush::color); }
};
RTL_DEFINE_CLASS(TInfoBrush)

class TInfoItem : public TCollectionItem {
  RTL_CLASS(TInfoItem, TCollectionItem)
  using TCollectionItem::TCollectionItem;
  int value = 0;
  void Assign(const TPersistent* source) override {
    if (auto* item = dynamic_cast<const TInfoItem*>(source)) return void(value = item->value);
    inherited::Assign(source);
  }
  static void Publish(TPublisher<TInfoItem>& p) { p.Property("Value", &TInfoItem::value); }
};
RTL_DEFINE_CLASS(TInfoItem)

class TInfoNode : public TComponent {
  RTL_CLASS(TInfoNode, TComponent)
  explicit TInfoNode(TComponent* owner) : TComponent(owner), items(TInfoItem::StaticClass(), this) {}
  // The node owns the brush allocated at its field; property writes assign into it and never
  // replace it, so deleting it here is the only release.
  ~TInfoNode() override { delete fill; }

  int GetWidth() const { return width; }
  void SetWidth(int value) { width = value; }
  TInfoBrush* GetFill() const { return fill; }
  bool IsMouseOver() const { return mouseOver; }
  void SetMouseOver(bool value) { mouseOver = value; }

  int width = 0;
  float opacity = 1;
  double angle = 0;
  bool visible = true;
  TInfoAlign align = iaNone;
  TInfoAnchors anchors;
  std::string hint;
  WideString text;
  TInfoBrush* fill = new TInfoBrush;
  TComponent* buddy = nullptr;
  TNotifyEvent onClick;
  TCollection items;
  bool mouseOver = false;

  // Publish order is table order: the expected list in the defaults test follows these calls after
  // TComponent's Name and Tag.
  static void Publish(TPublisher<TInfoNode>& p) {
    // Getter/setter pair with no Default, so in this class Width is stored whatever its value, as
    // the plain node at the end of the defaults test shows.
    p.Property("Width", &TInfoNode::GetWidth, &TInfoNode::SetWidth);
    p.Property("Opacity", &TInfoNode::opacity).Default(1.0f);
    p.Property("Angle", &TInfoNode::angle);
    p.Property("Visible", &TInfoNode::visible).Default(true);
    p.Property("Align", &TInfoNode::align).Default(iaNone);
    p.Property("Anchors", &TInfoNode::anchors);
    p.Property("Hint", &TInfoNode::hint);
    p.Property("Text", &TInfoNode::text);
    // A getter with no setter makes a read-only object property of kind pkObject; text writes to
    // it throw, Variant writes assign into it.
    p.Property("Fill", &TInfoNode::GetFill);
    p.Property("Buddy", &TInfoNode::buddy);
    p.Property("OnClick", &TInfoNode::onClick);
    p.Property("Items", &TInfoNode::GetItems);
    // RunTimeOnly keeps the property readable and writable by path but makes IsStored false even
    // when set.
    p.Property("IsMouseOver", &TInfoNode::IsMouseOver, &TInfoNode::SetMouseOver).RunTimeOnly();
  }

 private:
  // The getter is const but callers write into the collection through it, hence the const_cast.
  TCollection* GetItems() const { return const_cast<TCollection*>(&items); }
};
RTL_DEFINE_CLASS(TInfoNode)

class TWideNode : public TInfoNode {
  RTL_CLASS(TWideNode, TInfoNode)
  explicit TWideNode(TComponent* owner) : TInfoNode(owner) { width = 100; }
  static void Publish(TPublisher<TWideNode>& p) {
    // Redeclaring Width replaces the base entry at its base position instead of adding a second
    // Width; only Extra is appended after the inherited list.
    p.Property("Width", &TWideNode::GetWidth, &TWideNode::SetWidth).Default(100);
    p.Property("Extra", &TWideNode::extra);
  }
  int extra = 0;
};
RTL_DEFINE_CLASS(TWideNode)

class TInfoForm : public TComponent {
  RTL_CLASS(TInfoForm, TComponent)
  using TComponent::TComponent;
  std::vector<std::string> calls;
  // Matches TNotifyEvent's signature and casts the sender to TComponent to read its Name;
  // KeyDown's extra int& parameter is why it cannot bind to OnClick.
  void ButtonClick(TObject* sender) { calls.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
  void KeyDown(TObject*, int& key) { key = 0; }
  static void Publish(TPublisher<TInfoForm>& p) {
    p.Method("ButtonClick", &TInfoForm::ButtonClick);
    p.Method("KeyDown", &TInfoForm::KeyDown);
  }
};
RTL_DEFINE_CLASS(TInfoForm)

std::vector<std::string> Names(const TPublishedTable& table) {
  std::vector<std::string> names;
  for (auto* property : table.Properties()) names.push_back(property->Name());
  return names;
}

}  // namespace

TEST(TypeInfo, PropertyKindsReadAndWrittenByNameAndPath) {
  TInfoNode node(nullptr);
  struct Case {
    const char* path;
    TPropKind kind;
    const char* written;
    const char* readBack;
  };
  // readBack is the canonical text, not an echo: "1e-3" reads as "0.001", booleans as
  // "False"/"True", enum names in declared case, sets without spaces.
  const Case cases[] = {
      {"Width", pkInteger, "-42", "-42"},
      {"opacity", pkFloat, "0.1", "0.1"},  // single precision, shortest text
      {"Angle", pkFloat, "1e-3", "0.001"},
      {"VISIBLE", pkBoolean, "false", "False"},
      {"Align", pkEnumeration, "IACLIENT", "iaClient"},
      {"Anchors", pkSet, "[iaTop, iaClient]", "[iaTop,iaClient]"},
      {"Hint", pkString, "h\xC3\xA9llo", "h\xC3\xA9llo"},
      {"Text", pkWideString, "\xCE\xA9 text", "\xCE\xA9 text"},
      {"Fill.Color", pkString, "#FF112233", "#FF112233"},
      {"items.count", pkInteger, nullptr, nullptr},  // collection hop, no such property
      {"IsMouseOver", pkBoolean, "True", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TPropertyPath found = FindPropertyPath(&node, c.path);
    // A null written text marks a path that must not resolve.
    if (!c.written) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found.info->Kind(), c.kind);
    SetPropText(&node, c.path, c.written);
    EXPECT_EQ(GetPropText(&node, c.path), c.readBack);
  }
  EXPECT_EQ(node.opacity, 0.1f);
  EXPECT_EQ(node.text, u"\u03A9 text");
  EXPECT_EQ(node.fill->color, "#FF112233");
  EXPECT_TRUE(node.anchors.Contains(iaClient));
  EXPECT_EQ(FindPropertyPath(&node, "Fill").info->Kind(), pkObject);
  EXPECT_EQ(FindPropertyPath(&node, "Items").info->Kind(), pkCollection);
  EXPECT_EQ(FindPropertyPath(&node, "Buddy").info->Kind(), pkComponent);
  EXPECT_EQ(FindPropertyPath(&node, "OnClick").info->Kind(), pkEvent);
}

// A trailing dot, an empty path, a hop through an integer (Width.X) or through a component
// reference (Buddy.Tag) all fail to resolve.
TEST(TypeInfo, UnknownHopsAndBadTextsAreReported) {
  TInfoNode node(nullptr);
  for (const char* path : {"Nope", "Fill.Nope", "Nope.Color", "Width.X", "Buddy.Tag", "Fill.", ""})
    EXPECT_FALSE(FindPropertyPath(&node, path)) << path;
  try {
    // A failed lookup raises EPropertyError naming the whole dotted path, not just the missing
    // hop.
    GetPropText(&node, "Fill.Nope");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Property Fill.Nope does not exist");
  }
  struct Bad {
    const char* path;
    const char* text;
    const char* message;
  };
  // Each rejected text raises EConvertError quoting it: "1,5" fails because only a point is
  // accepted, and a set with one unknown member is rejected whole.
  const Bad bad[] = {
      {"Width", "12px", "'12px' is not a valid integer value"},
      {"Angle", "1,5", "'1,5' is not a valid floating point value"},
      {"Visible", "yes", "'yes' is not a valid boolean value"},
      {"Align", "alTop", "'alTop' is not a valid enumeration value"},
      {"Anchors", "[iaTop,iaLeft]", "'[iaTop,iaLeft]' is not a valid set value"},
  };
  for (const Bad& b : bad) {
    try {
      SetPropText(&node, b.path, b.text);
      ADD_FAILURE() << b.path;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
  // Object properties have no text form; the kind checks below show that a wrong-kind accessor or
  // an out-of-range ordinal also throws EPropertyError.
  EXPECT_THROW(SetPropText(&node, "Fill", "x"), EPropertyError);
  EXPECT_THROW(FindPropertyPath(&node, "Align").info->SetOrdinal(&node, 3), EPropertyError);
  EXPECT_THROW(FindPropertyPath(&node, "Width").info->GetFloat(&node), EPropertyError);
}

TEST(TypeInfo, EnumerationNamesBothWays) {
  EXPECT_EQ(EnumName(iaClient), "iaClient");
  EXPECT_EQ(EnumValue<TInfoAlign>("IATOP"), iaTop);
  EXPECT_EQ(EnumValue<TInfoAlign>("iaLeft"), std::nullopt);
  EXPECT_EQ(EnumInfoOf<TInfoAlign>().Count(), 3);
  EXPECT_EQ(EnumInfoOf<TInfoAlign>().TypeName(), "TInfoAlign");
  EXPECT_EQ(EnumInfoOf<TInfoAlign>().Name(3), "");
}

TEST(TypeInfo, TablesListBaseFirstAndStoreOnlyWhatDiffersFromDefault) {
  // Name and Tag come from TComponent, then TInfoNode's properties in Publish order, then
  // TWideNode's Extra.
  const std::vector<std::string> expected = {"Name",   "Tag",  "Width", "Opacity", "Angle",   "Visible",
                                             "Align",  "Anchors", "Hint", "Text", "Fill", "Buddy",
                                             "OnClick", "Items", "IsMouseOver", "Extra"};
  EXPECT_EQ(Names(PublishedOf(TWideNode::StaticClass())), expected);

  TWideNode node(nullptr);
  node.SetName("Node1");
  auto stored = [&](const char* name) { return FindPropertyPath(&node, name).info->IsStored(&node); };
  // Name is not stored even though it is set to "Node1".
  EXPECT_FALSE(stored("Name"));   // written in the header instead
  EXPECT_FALSE(stored("Width"));  // redeclared default 100
  EXPECT_FALSE(stored("Opacity"));
  EXPECT_FALSE(stored("Angle"));  // float without default: stored when not 0
  EXPECT_TRUE(stored("Anchors"));  // no default: always
  EXPECT_FALSE(stored("Hint"));
  EXPECT_FALSE(stored("OnClick"));
  // Moving each value off its default flips the checks below; mouseOver is set too, to show that
  // run-time-only still wins.
  node.width = 5;
  node.opacity = 0.5f;
  node.angle = 90;
  node.mouseOver = true;
  EXPECT_TRUE(stored("Width"));
  EXPECT_TRUE(stored("Opacity"));
  EXPECT_TRUE(stored("Angle"));
  EXPECT_FALSE(stored("IsMouseOver"));  // run time only
  TInfoNode plain(nullptr);
  EXPECT_TRUE(FindPropertyPath(&plain, "Width").info->IsStored(&plain));  // no default in the base class
}

TEST(TypeInfo, ComponentReferencesAndObjectAssignByProperty) {
  TInfoNode node(nullptr), other(nullptr);
  TInfoBrush brush;
  brush.color = "#FFFFFFFF";
  // Buddy accepts only a component, so the same call with the brush throws.
  SetPropValue(&node, "Buddy", Variant(static_cast<TObject*>(&other)));
  EXPECT_EQ(node.buddy, &other);
  EXPECT_THROW(SetPropValue(&node, "Buddy", Variant(static_cast<TObject*>(&brush))), EPropertyError);
  SetPropValue(&node, "Fill", Variant(static_cast<TObject*>(&brush)));  // read-only object: assigned into
  EXPECT_EQ(node.fill->color, "#FFFFFFFF");
  EXPECT_NE(node.fill, &brush);
  // Buddy reads back as the referenced component's current name, taken at read time; the name is
  // set after the reference was stored.
  other.SetName("Other");
  EXPECT_EQ(GetPropText(&node, "Buddy"), "Other");
  // A float property reads back as varDouble; Align below takes its enumeration value from a
  // string Variant by name.
  EXPECT_EQ(GetPropValue(&node, "Opacity").VarType(), varDouble);
  SetPropValue(&node, "Align", Variant("iaTop"));
  EXPECT_EQ(node.align, iaTop);
}

TEST(TypeInfo, EventsBindByNameToPublishedMethodsWithMatchingSignature) {
  TInfoForm form(nullptr);
  auto* button = new TInfoNode(&form);
  button->SetName("Button1");
  const TPropertyInfo& onClick = *FindPropertyPath(button, "OnClick").info;
  // Method names match ignoring case; the binding records the published spelling "ButtonClick" and
  // the form as instance, and a bound event counts as stored.
  BindEventByName(button, onClick, &form, "buttonCLICK");
  button->onClick(button);
  EXPECT_EQ(form.calls, std::vector<std::string>{"click Button1"});
  EXPECT_EQ(onClick.GetMethodName(button), "ButtonClick");
  EXPECT_EQ(onClick.GetMethodInstance(button), &form);
  EXPECT_TRUE(onClick.IsStored(button));

  try {
    BindEventByName(button, onClick, &form, "KeyDown");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Method KeyDown does not match event OnClick");
  }
  // A signature mismatch throws before the binding changes, and an unknown name raises
  // EMethodNotFound naming the class searched.
  EXPECT_EQ(onClick.GetMethodName(button), "ButtonClick");  // unchanged
  try {
    BindEventByName(button, onClick, &form, "Missing");
    FAIL();
  } catch (const EMethodNotFound& e) {
    EXPECT_EQ(e.Message(), "Method Missing not found in TInfoForm");
  }
  // Binding a null method and instance clears the event, so it tests false.
  onClick.SetMethod(button, nullptr, nullptr);
  EXPECT_FALSE(button->onClick);
}

TEST(Variant, KindsStayApart) {
  TInfoNode node(nullptr);
  // Listed in TVarType order so each index equals its VarType, and no two compare equal across
  // kinds, even 1, 1.0, "1" and Date(1.0).
  const std::vector<Variant> values = {
      Variant(),       Variant::Null(), Variant(true), Variant(1),
      Variant(1.0),    Variant::Date(1.0), Variant("1"), Variant(static_cast<TObject*>(&node)),
      Variant(TNotifyEvent([](TObject*) {}))};
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].VarType(), static_cast<TVarType>(i));
    for (std::size_t j = 0; j < values.size(); ++j)
      if (i != j) {
        EXPECT_FALSE(values[i] == values[j]) << i << " vs " << j;
      }
  }
  EXPECT_EQ(values[7].AsObject(), &node);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
  EXPECT_EQ(Variant(u"3.5").AsFloat(), 3.5);
  EXPECT_EQ(Variant("true").AsBoolean(), true);
  EXPECT_EQ(Variant(0.5).AsString(), "0.5");
  EXPECT_EQ(Variant().AsString(), "");
  try {
    Variant("abc").AsFloat();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (String) into type (Double)");
  }
  // Object and event variants have no string form, Null does not convert to integer, and an
  // integer is no object.
  EXPECT_THROW(values[7].AsString(), EVariantError);
  EXPECT_THROW(values[1].AsInteger(), EVariantError);
  EXPECT_THROW(values[3].AsObject(), EVariantError);
}

TEST(ClassRegistry, FindsRegisteredClassesIgnoringCase) {
  RegisterClasses<TInfoNode, TWideNode>();
  RegisterClass(TInfoNode::StaticClass());  // again: harmless
  EXPECT_EQ(FindClass("twidenode"), TWideNode::StaticClass());
  // TInfoForm is never registered, so GetClass returns nullptr where FindClass would throw
  // EClassNotFound.
  EXPECT_EQ(GetClass("TInfoForm"), nullptr);
  try {
    FindClass("TNope");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNope not found");
  }
  TComponent owner(nullptr);
  // createComponent builds the registered class with the given owner.
  TComponent* made = FindClass("TWideNode")->createComponent(&owner);
  EXPECT_EQ(made->ClassName(), "TWideNode");
  EXPECT_EQ(made->Owner(), &owner);
  // Unregistering takes TWideNode out of the registry, so GetClass returns nullptr again.
  UnRegisterClass(TWideNode::StaticClass());
  EXPECT_EQ(GetClass("TWideNode"), nullptr);
}

TEST(Collection, ItemsKeepIdsMoveAndCopy) {
  TInfoNode node(nullptr);
  TCollection& items = node.items;
  EXPECT_EQ(items.Owner(), &node);
  // Three items with IDs 0, 1, 2 and values 0, 10, 20.
  for (int i = 0; i < 3; ++i) static_cast<TInfoItem*>(items.Add())->value = i * 10;
  // Moving index 2 to the front gives values 20, 0, 10 with IDs 2, 0, 1, so ID 1 is now at index
  // 2; with count 3, SetIndex(3) is out of range.
  items.Items(2)->SetIndex(0);
  EXPECT_EQ(static_cast<TInfoItem*>(items.Items(0))->value, 20);
  EXPECT_EQ(items.Items(0)->ID(), 2);
  EXPECT_EQ(items.FindItemID(1), items.Items(2));
  EXPECT_THROW(items.Items(0)->SetIndex(3), EListError);
  // Deleting index 1 removes value 0 (ID 0) and leaves 20 and 10.
  items.Delete(1);
  EXPECT_EQ(items.Count(), 2);

  TInfoNode copy(nullptr);
  // Assign copies values in order into fresh items numbered anew, so the copy's IDs are 0 and 1,
  // not 2 and 1.
  copy.items.Assign(&items);
  ASSERT_EQ(copy.items.Count(), 2);
  EXPECT_EQ(static_cast<TInfoItem*>(copy.items.Items(0))->value, 20);
  EXPECT_EQ(static_cast<TInfoItem*>(copy.items.Items(1))->value, 10);
  EXPECT_EQ(copy.items.Items(1)->ID(), 1);  // new items, new numbers
  TInfoBrush brush;
  // A brush is no collection, so Assign raises EConvertError.
  EXPECT_THROW(copy.items.Assign(&brush), EConvertError);
  // Free on an item also takes it out of its collection, leaving one.
  copy.items.Items(0)->Free();
  EXPECT_EQ(copy.items.Count(), 1);
}
