#include "engine/core/CachedCast.h"

#include <cstdint>
#include <vector>

namespace engine::detail {
namespace {

// An open-addressed table of (dynamic type, asked-for type) → offset, kept at most half full so
// that a lookup usually reads one slot.
class CastTable {
public:
    std::ptrdiff_t Find(const std::type_info& dynamic, const std::type_info& target,
                        const void* object, std::ptrdiff_t (*find)(const void*)) {
        if (_slots.empty()) _slots.resize(kInitialSlots);
        for (size_t i = SlotFor(&dynamic, &target);; i = (i + 1) & (_slots.size() - 1)) {
            Slot& slot = _slots[i];
            if (slot.dynamic == &dynamic && slot.target == &target) return slot.offset;
            if (slot.dynamic) continue;
            const std::ptrdiff_t offset = find(object);
            slot = {&dynamic, &target, offset};
            if (++_used * 2 > _slots.size()) Grow();
            return offset;
        }
    }

private:
    static constexpr size_t kInitialSlots = 256;
    struct Slot {
        const std::type_info* dynamic = nullptr;
        const std::type_info* target = nullptr;
        std::ptrdiff_t offset = 0;
    };

    size_t SlotFor(const std::type_info* dynamic, const std::type_info* target) const {
        const uint64_t hash = (reinterpret_cast<uintptr_t>(dynamic) >> 3) * 0x9E3779B97F4A7C15ull ^
                              (reinterpret_cast<uintptr_t>(target) >> 3) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(hash >> 32) & (_slots.size() - 1);
    }

    void Grow() {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        for (const Slot& slot : old) {
            if (!slot.dynamic) continue;
            size_t i = SlotFor(slot.dynamic, slot.target);
            while (_slots[i].dynamic) i = (i + 1) & (_slots.size() - 1);
            _slots[i] = slot;
        }
    }

    std::vector<Slot> _slots;
    size_t _used = 0;
};

}  // namespace

std::ptrdiff_t CastOffset(const std::type_info& dynamic, const std::type_info& target,
                          const void* object, std::ptrdiff_t (*find)(const void* object)) {
    // Initial-exec: engine_core is linked, never loaded later, so its thread-local table is
    // reached without a call into the dynamic linker.
    thread_local CastTable table __attribute__((tls_model("initial-exec")));
    return table.Find(dynamic, target, object, find);
}

}  // namespace engine::detail
