#pragma once
// Base of everything that lives in a world and can be referred to by handle:
// scene objects and components.

#include <cstdint>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique among the objects alive in this process; counted from 1 in every fresh world,
    // so a deterministic run gives the same ids every time.
    int InstanceId() const { return _instanceId; }

    uint32_t HandleIndex() const { return _handleIndex; }
    uint32_t HandleGeneration() const { return _handleGeneration; }

    // Restarts instance ids at 1 when no object is alive (called by a new World).
    static void ResetInstanceIdsIfEmpty();
    static int LiveObjectCount();

protected:
    Object();

private:
    int _instanceId;
    uint32_t _handleIndex;
    uint32_t _handleGeneration;
};

namespace detail {
// Returns the object behind a handle, or nullptr once it has been destroyed.
Object* LookupHandle(uint32_t index, uint32_t generation);
}  // namespace detail

}  // namespace engine
