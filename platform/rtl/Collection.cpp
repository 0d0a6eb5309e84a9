/*
 * Keeps an ordered list of items tied to one collection. Membership changes only through
 * TCollectionItem::SetCollection, which calls RemoveItem and InsertItem to update both sides. Each
 * insertion takes the next id from nextId_, so ids are not reused within one collection. Changes
 * reach the virtual Update only while updateCount_ is zero, and EndUpdate sends one Changed when
 * the count drops back to zero.
 */
#include "platform/rtl/Collection.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(rtl::TCollectionItem)
RTL_DEFINE_CLASS(rtl::TCollection)

namespace rtl {

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// collection_ is not set here: RemoveItem clears it and InsertItem sets it.
void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

// With items [A,B,C], B.SetIndex(2) finds current 1, erasing gives [A,C] and inserting at 2 gives
// [A,C,B]; an item outside any collection is ignored.
void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  if (current < 0 || current == index) return;
  auto& items = collection_->items_;
  if (index < 0 || index >= static_cast<int>(items.size())) TCollection::IndexError(index);
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TClass itemClass, TPersistent* owner) : itemClass_(itemClass), owner_(owner) {
  if (!itemClass || !itemClass->createItem)
    throw EInvalidOperation(Format("%s cannot be a collection item class", itemClass ? itemClass->name : "nil"));
}

TCollection::~TCollection() {
  // The count stays above zero through Clear, so no removal, nor Clear's own EndUpdate, reaches
  // Update while the collection is being destroyed.
  ++updateCount_;
  Clear();
}

void TCollection::IndexError(int index) { throw EListError(Format("List index out of bounds (%d)", index)); }

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = itemClass_->createItem(this);
  Changed();
  return item;
}

// An index equal to Count is allowed and appends; the add and SetIndex's Changed(true) are held
// back so that EndUpdate sends a single Update.
TCollectionItem* TCollection::Insert(int index) {
  if (index < 0 || index > Count()) IndexError(index);
  BeginUpdate();
  TCollectionItem* item = itemClass_->createItem(this);
  item->SetIndex(index);
  EndUpdate();
  return item;
}

void TCollection::Delete(int index) {
  Items(index)->Free();
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) items_.back()->Free();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == id) return item;
  return nullptr;
}

void TCollection::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCollection*>(source);
  if (!other) return inherited::Assign(source);
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : other->items_) Add()->Assign(item);
  } catch (...) {
    // EndUpdate runs before the rethrow so a failed copy leaves updateCount_ balanced.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::EndUpdate() {
  // An unmatched EndUpdate at zero is ignored, so the count never goes negative.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  item->id_ = nextId_++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
  // collection_ is cleared even when the item was not found in items_.
  item->collection_ = nullptr;
  Changed();
}

}  // namespace rtl
