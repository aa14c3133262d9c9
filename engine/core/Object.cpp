/*
 * Gives every registered object a table slot and lets weak references find it by index and
 * generation. Construction claims a slot, destruction releases it, and a lookup succeeds only
 * while the generation still matches.
 */
#include "engine/core/Object.h"

#include <mutex>
#include <vector>

namespace fl {

namespace {

struct Slot {
  Object* obj = nullptr;
  uint32_t generation = 1;
};

// Slot 0 is never used, so a zero index means "no object".
struct Table {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

Table& table() {
  static Table t;
  return t;
}

const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

}  // namespace

uint32_t ObjectTable::Register(Object* obj, uint32_t& generationOut) {
  Table& t = table();
  uint32_t index;
  if (!t.freeList.empty()) {
    // A reused slot keeps the generation Unregister left in it, so its new object differs from the
    // previous one.
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].obj = obj;
  generationOut = t.slots[index].generation;
  ++t.live;
  return index;
}

void ObjectTable::Unregister(uint32_t index) {
  Table& t = table();
  // Objects with id 0 hold no slot, so their destructor must leave the table alone.
  if (index == 0 || index >= t.slots.size()) return;
  Slot& s = t.slots[index];
  s.obj = nullptr;
  // If slot 3 held generation 1, it now holds 2, and an old (3, 1) pair finds nothing even after
  // reuse.
  ++s.generation;
  t.freeList.push_back(index);
  --t.live;
}

Object* ObjectTable::Lookup(uint32_t index, uint32_t generation) {
  Table& t = table();
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.obj : nullptr;
}

size_t ObjectTable::LiveCount() { return table().live; }

Object::Object() { id_ = ObjectTable::Register(this, generation_); }

Object::~Object() { ObjectTable::Unregister(id_); }

const std::string& Object::name() const { return EmptyName(); }

void Object::SetName(std::string) {}

}  // namespace fl
