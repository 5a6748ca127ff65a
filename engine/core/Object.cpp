/*
 * Gives each object a slot in a process-wide table and answers handle lookups from it. The
 * constructor takes a free slot or appends one and keeps the slot's generation; the destructor
 * empties the slot and raises the generation, so handles to the old object stop matching once the
 * slot is reused.
 */
#include "engine/core/Object.h"

#include "engine/core/Contract.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;  // generation 0 is never issued: it marks an empty Ref
};

struct HandleTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    int liveCount = 0;
    int nextInstanceId = 1;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    auto& table = Table();
    if (table.freeSlots.empty()) {
        table.slots.push_back({});
        _handleIndex = static_cast<uint32_t>(table.slots.size() - 1);
    } else {
        _handleIndex = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    // Taken only after the push_back above, which may move the slots.
    Slot& slot = table.slots[_handleIndex];
    slot.object = this;
    _handleGeneration = slot.generation;
    _instanceId = table.nextInstanceId++;
    ++table.liveCount;
}

Object::~Object() {
    auto& table = Table();
    Slot& slot = table.slots[_handleIndex];
    BL_REQUIRE(slot.object == this, "the handle table is out of step with object lifetimes");
    slot.object = nullptr;
    // Wrapping skips 0, which lookups treat as empty: 0xFFFFFFFF is followed by 1.
    if (++slot.generation == 0) slot.generation = 1;
    table.freeSlots.push_back(_handleIndex);
    --table.liveCount;
}

void Object::ResetInstanceIdsIfEmpty() {
    auto& table = Table();
    if (table.liveCount == 0) {
        table.nextInstanceId = 1;
        // Reuse slots in a fixed order so handle values are reproducible as well.
        table.freeSlots.clear();
        // Pushed highest first because the constructor takes from the back: three slots give 2, 1,
        // 0, so slot 0 goes next. Generations are kept, so old handles stay dead.
        for (uint32_t i = static_cast<uint32_t>(table.slots.size()); i-- > 0;)
            table.freeSlots.push_back(i);
    }
}

int Object::LiveObjectCount() {
    return Table().liveCount;
}

Object* detail::LookupHandle(uint32_t index, uint32_t generation) {
    auto& table = Table();
    if (generation == 0 || index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

}  // namespace engine
