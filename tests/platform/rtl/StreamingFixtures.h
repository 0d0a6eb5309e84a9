/*
 * TTestNode is the main fixture: it publishes plain, enum, set, string, object, reference, event
 * and collection properties, and adds a "Strings" list and a binary "Data" block through
 * DefineProperties. Its embedded TTestPosition streams itself as a single "Point" text. Each
 * node's tree is held in parent and children: SetParentComponent links a node, and GetChildren
 * reports the linked children. Loaded appends each loaded node's name to the shared LoadedLog.
 * TTestForm adds published fields and methods on top of a node, Root holds two plain properties,
 * and RegisterStreamingFixtures registers only the node, form and Root classes.
 */
#pragma once
// Small component classes with a property of every kind, custom stream
// properties and a parent/child tree, for the streaming tests and fuzzers.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TypeInfo.h"

namespace fixtures {

using namespace rtl;

RTL_ENUM(TTestAlign, taNone, taTop, taBottom, taClient)
using TTestAnchors = TSet<TTestAlign>;

// A function-local static shared by every caller in the process; nothing here clears it, so
// entries from earlier loads stay until a caller clears them.
inline std::vector<std::string>& LoadedLog() {
  static std::vector<std::string> log;
  return log;
}

// A point streamed as one text property "Point" = '(x,y)'.
class TTestPosition : public TPersistent {
  RTL_CLASS(TTestPosition, TPersistent)
  float x = 0, y = 0;

  // Copies x and y only from another TTestPosition; any other source goes to TPersistent::Assign.
  void Assign(const TPersistent* source) override {
    if (auto* other = dynamic_cast<const TTestPosition*>(source)) {
      x = other->x;
      y = other->y;
      return;
    }
    inherited::Assign(source);
  }
  // Both coordinates are published with Stored(false), so the written form of a position comes
  // from the "Point" property alone.
  static void Publish(TPublisher<TTestPosition>& p) {
    p.Property("X", &TTestPosition::x).Stored(false);
    p.Property("Y", &TTestPosition::y).Stored(false);
  }

 protected:
  void DefineProperties(TFiler& filer) override {
    // The last argument makes "Point" written only when the point is off the origin; a position at
    // (0,0) writes nothing.
    filer.DefineProperty(
        "Point",
        [this](TReader& reader) {
          const std::string text = reader.ReadString();
          const std::size_t comma = text.find(',');
          std::optional<double> px, py;
          // For "(1.5,2)", the comma is at 4, so the x text is substr(1,3) = "1.5" and the y text
          // is substr(5, 7-4-2 = 1) = "2".
          if (text.size() >= 2 && text.front() == '(' && text.back() == ')' && comma != std::string::npos) {
            px = ParseDouble(text.substr(1, comma - 1));
            py = ParseDouble(text.substr(comma + 1, text.size() - comma - 2));
          }
          // Text that is malformed, or has either half unparsable, resets both coordinates to 0,
          // not just the failing one.
          x = px && py ? static_cast<float>(*px) : 0;
          y = px && py ? static_cast<float>(*py) : 0;
        },
        [this](TWriter& writer) {
          writer.WriteString("(" + SingleToExactText(x) + "," + SingleToExactText(y) + ")");
        },
        x != 0 || y != 0);
  }
};

class TTestPoint : public TCollectionItem {
  RTL_CLASS(TTestPoint, TCollectionItem)
  using TCollectionItem::TCollectionItem;
  float offset = 0;
  std::string color;
  TComponent* ref = nullptr;
  TNotifyEvent onClick;
  static void Publish(TPublisher<TTestPoint>& p) {
    p.Property("Offset", &TTestPoint::offset);
    p.Property("Color", &TTestPoint::color);
    p.Property("Ref", &TTestPoint::ref);
    p.Property("OnClick", &TTestPoint::onClick);
  }
};

class TTestNode : public TComponent {
  RTL_CLASS(TTestNode, TComponent)
  explicit TTestNode(TComponent* owner) : TComponent(owner), points(TTestPoint::StaticClass(), this) {}
  // Unlinks the node in both directions, so no child keeps a pointer to it and its parent no
  // longer lists it.
  ~TTestNode() override {
    for (TTestNode* child : children) child->parent = nullptr;
    if (parent) std::erase(parent->children, this);
  }

  int width = 0;
  std::int64_t big = 0;
  float opacity = 1;
  double angle = 0;
  bool visible = true;
  TTestAlign align = taNone;
  TTestAnchors anchors;
  std::string hint;
  WideString text;
  TTestPosition position;
  TComponent* buddy = nullptr;
  TNotifyEvent onClick;
  TCollection points;
  std::vector<WideString> lines;
  TBytes data;
  bool mouseOver = false;
  // When false, GetChildren skips this node.
  bool stored = true;

  TTestNode* parent = nullptr;
  std::vector<TTestNode*> children;

  // Position and Points are published through these getters alone, with no setters.
  TTestPosition* GetPosition() const { return const_cast<TTestPosition*>(&position); }
  TCollection* GetPoints() const { return const_cast<TCollection*>(&points); }
  int GetWidth() const { return width; }
  void SetWidth(int value) { width = value; }

  static void Publish(TPublisher<TTestNode>& p) {
    p.Property("Width", &TTestNode::GetWidth, &TTestNode::SetWidth).Default(0);
    p.Property("Big", &TTestNode::big).Default(0);
    p.Property("Opacity", &TTestNode::opacity).Default(1.0f);
    p.Property("Angle", &TTestNode::angle);
    p.Property("Visible", &TTestNode::visible).Default(true);
    p.Property("Align", &TTestNode::align).Default(taNone);
    p.Property("Anchors", &TTestNode::anchors).Default(TTestAnchors{});
    p.Property("Hint", &TTestNode::hint);
    p.Property("Text", &TTestNode::text);
    p.Property("Position", &TTestNode::GetPosition);
    p.Property("Buddy", &TTestNode::buddy);
    p.Property("OnClick", &TTestNode::onClick);
    p.Property("Points", &TTestNode::GetPoints);
    // Published but marked run-time only, unlike the other properties.
    p.Property("IsMouseOver", &TTestNode::mouseOver).RunTimeOnly();
  }

  // Reports the stored children in the order they were linked.
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (TTestNode* child : children)
      if (child->stored) proc(child);
  }
  TComponent* GetParentComponent() const override { return parent; }
  bool HasParent() const override { return true; }
  // Joins a node; under anything else it joins nothing, as a scene node does.
  void SetParentComponent(TComponent* value) override {
    // A non-node parent leaves the links unchanged. Moving a node from A to B first erases it from
    // A's children, so it is never listed twice. Setting the same parent again moves the node to
    // the end of that parent's list.
    auto* node = dynamic_cast<TTestNode*>(value);
    if (!node) return;
    if (parent) std::erase(parent->children, this);
    parent = node;
    node->children.push_back(this);
  }
  TTestNode* AddChild(TTestNode* child) {
    child->SetParentComponent(this);
    return child;
  }

 protected:
  void Loaded() override {
    inherited::Loaded();
    // An unnamed TTestNode logs its class name, "TTestNode".
    LoadedLog().push_back(Name().empty() ? ClassName() : Name());
  }
  void DefineProperties(TFiler& filer) override {
    inherited::DefineProperties(filer);
    filer.DefineProperty(
        "Strings",
        [this](TReader& reader) {
          // Clearing first makes a load replace the lines rather than add to them.
          lines.clear();
          reader.ReadListBegin();
          while (!reader.EndOfList()) lines.push_back(reader.ReadWideString());
          reader.ReadListEnd();
        },
        [this](TWriter& writer) {
          writer.WriteListBegin();
          for (const WideString& line : lines) writer.WriteWideString(line);
          writer.WriteListEnd();
        },
        !lines.empty());
    // Reading takes every byte left in the given stream. The block is written only when data is
    // non-empty.
    filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { data = stream.ReadRemaining(); },
        [this](TStream& stream) { stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); },
        !data.empty());
  }
};

// A form: a node root with published component fields and handlers.
class TTestForm : public TTestNode {
  RTL_CLASS(TTestForm, TTestNode)
  using TTestNode::TTestNode;
  TTestNode* Button1 = nullptr;
  TTestNode* Label1 = nullptr;
  std::vector<std::string> calls;

  // The sender is cast to TComponent; a sender named "Button1" records "click Button1".
  void ButtonClick(TObject* sender) { calls.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
  // Sets the caller's key to 0 through the reference.
  void KeyDown(TObject*, int& key) { key = 0; }

  static void Publish(TPublisher<TTestForm>& p) {
    // Published fields, registered with Field rather than Property.
    p.Field("Button1", &TTestForm::Button1);
    p.Field("Label1", &TTestForm::Label1);
    p.Method("ButtonClick", &TTestForm::ButtonClick);
    p.Method("KeyDown", &TTestForm::KeyDown);
  }
};

// Named "Root", with two properties: the smallest stream with values.
class Root : public TComponent {
  RTL_CLASS(Root, TComponent)
  using TComponent::TComponent;
  // Non-zero starting values, so a written Root carries both values.
  int a = 5;
  bool b = true;
  static void Publish(TPublisher<Root>& p) {
    p.Property("a", &Root::a);
    p.Property("b", &Root::b);
  }
};

inline void RegisterStreamingFixtures() { RegisterClasses<TTestNode, TTestForm, Root>(); }

}  // namespace fixtures
