#include "engine/input/PlatformEvents.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id;
    PlatformEvents::Listener listener;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
int g_nextId = 1;

}  // namespace

int PlatformEvents::AddListener(Listener listener) {
    Entries().push_back({g_nextId, std::move(listener)});
    return g_nextId++;
}

void PlatformEvents::RemoveListener(int id) {
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

void PlatformEvents::Dispatch(const void* sdlEvent) {
    const std::vector<Entry> listeners = Entries();  // a listener may remove itself
    for (const Entry& e : listeners) e.listener(sdlEvent);
}

}  // namespace engine
