#pragma once
// Open-addressing map from a small key to a 32-bit index, kept between uses so that clearing and
// refilling it allocates nothing once it has grown to the working size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::slice_detail {

inline uint64_t MixBits(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// `Key` needs operator==; `Hash` maps a key to a well-mixed 64-bit value.
template <class Key, class Hash>
class FlatIndexMap {
public:
    // Forgets every entry in O(1) (a slot is live only when it carries the current stamp).
    void Clear() {
        size_ = 0;
        if (++stamp_ == 0) {
            for (Slot& slot : slots_) slot.stamp = 0;
            stamp_ = 1;
        }
    }

    size_t Size() const { return size_; }

    // The value stored for `key`, or `valueIfNew` stored now; `inserted` tells which happened.
    uint32_t FindOrInsert(const Key& key, uint32_t valueIfNew, bool& inserted) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.stamp != stamp_) {
                slot = Slot{key, valueIfNew, stamp_};
                ++size_;
                inserted = true;
                return valueIfNew;
            }
            if (slot.key == key) {
                inserted = false;
                return slot.value;
            }
        }
    }

    // The value stored for `key`, or null.
    const uint32_t* Find(const Key& key) const {
        if (slots_.empty()) return nullptr;
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.stamp != stamp_) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }

    // Stores `value` for `key`, replacing any value it had.
    void Assign(const Key& key, uint32_t value) {
        bool inserted = false;
        FindOrInsert(key, value, inserted);
        if (inserted) return;
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            if (slots_[i].key == key) {
                slots_[i].value = value;
                return;
            }
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t value = 0;
        uint32_t stamp = 0;
    };

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        uint32_t oldStamp = stamp_;
        stamp_ = 1;
        size_ = 0;
        size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.stamp != oldStamp) continue;
            size_t i = Hash{}(slot.key) & mask;
            while (slots_[i].stamp == stamp_) i = (i + 1) & mask;
            slots_[i] = Slot{slot.key, slot.value, stamp_};
            ++size_;
        }
    }

    std::vector<Slot> slots_;
    uint32_t stamp_ = 1;
    size_t size_ = 0;
};

}  // namespace engine::slice_detail
