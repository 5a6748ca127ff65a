#pragma once
// UIBehaviour: the base of every form, a screen or widget of the interface that is shown and
// hidden as a unit. A form is visible exactly when its scene object is active; the framework
// keeps no other state.
//
//  Init()       InitInternal(), then, with AutoHideOnInit, HideSilent(). Called at most once by
//               whoever owns the form; the framework never calls it.
//  Show()       ShowInternal() (the base activates the object), then OnShow(this).
//  Hide()       HideInternal() (the base deactivates the object); no event.
//  Close()      the same as CloseExt(): HideInternal(), then OnClose(this).
//  HideSilent() deactivates the object directly, without HideInternal and without an event.
// Overrides of ShowInternal call the base first, so that the form is visible. No operation calls
// another form's operations, and Show does not call SetParametrs.
//
// Every Show is traced as `form_shown` {type, object}; a hide (Hide, Close, CloseExt,
// HideSilent) of a form that was visible as `form_hidden` {type, object}, where type is the
// registered type name and object the path of the form's object.
//
// OnShow and OnClose listeners are called synchronously in subscription order with the form; the
// pointer is valid during the call only.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "ui/forms/FormParams.h"

namespace Zelvic::UI {

class UIBehaviour : public engine::Behaviour {
public:
    bool AutoHideOnInit = false;

    engine::Event<UIBehaviour*> OnShow;
    engine::Event<UIBehaviour*> OnClose;

    void Init();
    void Show();
    virtual void SetParametrs(const FormParams& formParams) {}
    void Close();
    void CloseExt();
    void Hide();
    virtual void Release() {}

    bool Visible() const { return GetObject().ActiveSelf(); }

protected:
    virtual void InitInternal() {}
    virtual void ShowInternal();
    virtual void HideInternal();
    void HideSilent();

private:
    void TraceHiddenIf(bool wasVisible);
};

}  // namespace Zelvic::UI
