/*
 * Implements the shared life cycle of forms: public operations call the overridable steps, then
 * trace the change and raise the event. Visibility is read from the scene object itself, so the
 * hiding operations sample it before and after to decide whether there is a change to trace.
 */
#include "ui/forms/UIBehaviour.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

using Zelvic::UI::UIBehaviour;

BL_REGISTER_COMPONENT(UIBehaviour, t) {
    t.Base<engine::Behaviour>();
    t.Field("AutoHideOnInit", &UIBehaviour::AutoHideOnInit);
    t.Operation("Init", &UIBehaviour::Init);
    t.Operation("Show", &UIBehaviour::Show);
    t.Operation("Hide", &UIBehaviour::Hide);
    t.Operation("Close", &UIBehaviour::Close);
    t.Operation("CloseExt", &UIBehaviour::CloseExt);
    t.Operation("Release", &UIBehaviour::Release);
}

namespace Zelvic::UI {
namespace {

// Walks up the parents and prepends each name, so a "Panel" under "Canvas" gives "Canvas/Panel".
std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetObject().Name() + "/" + path;
    return path;
}

void TraceForm(const char* event, const UIBehaviour& form) {
    engine::Trace::Event(event, engine::Value::MakeObject({{"type", form.TypeName()},
                                                           {"object", PathOf(form.GetObject())}}));
}

}  // namespace

void UIBehaviour::Init() {
    InitInternal();
    if (AutoHideOnInit) HideSilent();
}

void UIBehaviour::Show() {
    ShowInternal();
    // Traced before the listeners run, so if one of them hides the form, the trace still has shown
    // before hidden.
    TraceForm("form_shown", *this);
    OnShow.Raise(this);
}

void UIBehaviour::Close() {
    CloseExt();
}

void UIBehaviour::CloseExt() {
    // Must be read before HideInternal, which normally clears it; afterwards a form that was
    // already hidden could not be told apart.
    const bool wasVisible = Visible();
    HideInternal();
    TraceHiddenIf(wasVisible);
    OnClose.Raise(this);
}

void UIBehaviour::Hide() {
    const bool wasVisible = Visible();
    HideInternal();
    TraceHiddenIf(wasVisible);
}

void UIBehaviour::HideSilent() {
    const bool wasVisible = Visible();
    GetObject().SetActive(false);
    TraceHiddenIf(wasVisible);
}

void UIBehaviour::ShowInternal() {
    GetObject().SetActive(true);
}

void UIBehaviour::HideInternal() {
    GetObject().SetActive(false);
}

void UIBehaviour::TraceHiddenIf(bool wasVisible) {
    // The second test matters because an override of HideInternal may leave the object active, and
    // then nothing was hidden.
    if (wasVisible && !Visible()) TraceForm("form_hidden", *this);
}

}  // namespace Zelvic::UI
