#include "engine/render/OverlayHook.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id;
    int order;
    OverlayPass pass;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
int g_nextId = 1;

}  // namespace

int OverlayHook::Add(OverlayPass pass, int order) {
    auto& entries = Entries();
    const int id = g_nextId++;
    // Stable by order, then by adding: insert after every entry of the same or lower order.
    auto at = std::upper_bound(entries.begin(), entries.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    entries.insert(at, Entry{id, order, std::move(pass)});
    return id;
}

void OverlayHook::Remove(int id) {
    auto& entries = Entries();
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

void OverlayHook::RunAll(const OverlayFrame& frame) {
    // A pass may add or remove passes. Each step runs the first pass placed after the one run
    // last, so a pass added during the run still runs in it when its place is ahead (a pass that
    // creates a shared frame's closing pass), and a removed one does not run.
    bool any = false;
    int lastOrder = 0, lastId = 0;
    for (;;) {
        auto& entries = Entries();
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return !any || e.order > lastOrder || (e.order == lastOrder && e.id > lastId);
        });
        if (it == entries.end()) return;
        any = true;
        lastOrder = it->order;
        lastId = it->id;
        OverlayPass pass = it->pass;  // the pass may remove itself while it runs
        pass(frame);
    }
}

}  // namespace engine
