/*
 * Folds the enabled switch, the owner's active state and the wake and destroy flags into one live
 * flag, and calls OnEnable or OnDisable only when that flag flips. Name and transform are read
 * through the owner, so they need one.
 */
#include "engine/core/Component.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

const std::string& Component::Name() const {
    return _owner->Name();
}

void Component::SetEnabled(bool enabled) {
    if (!CanDisable() || _enabled == enabled) return;
    _enabled = enabled;
    RefreshLive();
}

void Component::RefreshLive() {
    const bool live = _enabled && _owner && _owner->ActiveInHierarchy() && _awakened && !_dying;
    if (live == _isLive) return;
    // Stored before the callback, so a SetEnabled made inside OnEnable is compared with the new
    // state.
    _isLive = live;
    OnLiveChanged(live);
}

void Component::OnLiveChanged(bool live) {
    if (live) {
        OnEnable();
    } else {
        OnDisable();
    }
}

std::string Component::TypeName() const {
    const TypeInfo* info = ComponentRegistry::Instance().FindFor(*this);
    return info ? info->name : std::string();
}

}  // namespace engine
