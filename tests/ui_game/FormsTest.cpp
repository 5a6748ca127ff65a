// The form framework: visibility is the object's active flag, the life-cycle operations, their
// events and trace lines, and the close button of ButtonUIForm.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "tests/ui_game/UiGameWorld.h"
#include "ui/forms/ButtonUIForm.h"

namespace {

using Zelvic::UI::ButtonUIForm;
using Zelvic::UI::UIBehaviour;
using Strings = std::vector<std::string>;

// A form that counts its hooks, to see which operations run them.
class CountingForm : public ButtonUIForm {
public:
    int inits = 0;
    int hides = 0;

protected:
    // Counts and then passes on to ButtonUIForm, so the form still connects its close button as
    // the real one does.
    void InitInternal() override {
        ++inits;
        ButtonUIForm::InitInternal();
    }
    void HideInternal() override {
        // The count shows which operations go through this hook, since a form can also be hidden
        // without it.
        ++hides;
        ButtonUIForm::HideInternal();
    }
};

}  // namespace

// Registration lets scene text name CountingForm as a component type. Base brings in what is
// registered for ButtonUIForm, so the scene can set AutoHideOnInit and CloseButton on it.
BL_REGISTER_COMPONENT(CountingForm, t) {
    t.Base<ButtonUIForm>();
}

namespace {

class FormsTest : public testing::Test {
protected:
    // Records each event with whether the form was visible when it was raised.
    void Listen(UIBehaviour& form) {
        // The handlers refer to the form and to the fixture's list, so both must outlive any event
        // the form raises. Noting the visibility inside the handler pins down the order: the
        // object is switched first and the event raised afterwards.
        form.OnShow.Subscribe([&, this](UIBehaviour* f) {
            EXPECT_EQ(f, &form);
            events.push_back(std::string("show ") + (f->Visible() ? "visible" : "hidden"));
        });
        form.OnClose.Subscribe([&, this](UIBehaviour* f) {
            EXPECT_EQ(f, &form);
            events.push_back(std::string("close ") + (f->Visible() ? "visible" : "hidden"));
        });
    }

    ui_game_tests::UiGameWorld w;
    Strings events;
};

TEST_F(FormsTest, ShowHideAndCloseSwitchTheObjectAndRaiseTheirEvents) {
    w.Load(
        R"({"id": 1, "name": "Panel", "components": [{"type": "RectTransform"}, {"type": "UIBehaviour"}]})");
    auto& form = *w.Find<UIBehaviour>("Panel");
    Listen(form);

    form.Hide();
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(events.empty()) << "Hide raises nothing";
    form.Hide();  // already hidden: not traced again
    form.Show();
    form.Show();  // shown again: ShowInternal and OnShow run again
    form.Close();
    form.Show();
    form.CloseExt();
    // Three calls of Show and two closes make five entries. Close and CloseExt each raise OnClose
    // once, after the form is hidden.
    EXPECT_EQ(events, (Strings{"show visible", "show visible", "close hidden", "show visible",
                               "close hidden"}));
    // Of the seven calls only the second Hide leaves no line. Hiding and closing write the same
    // form_hidden line, so the trace alone does not tell them apart; OnClose does.
    EXPECT_EQ(w.FormEvents(),
              (Strings{"form_hidden UIBehaviour Panel", "form_shown UIBehaviour Panel",
                       "form_shown UIBehaviour Panel", "form_hidden UIBehaviour Panel",
                       "form_shown UIBehaviour Panel", "form_hidden UIBehaviour Panel"}));
}

TEST_F(FormsTest, AutoHideOnInitHidesSilentlyWithoutTheHideHook) {
    w.Load(R"({"id": 1, "name": "Panel", "components": [
                 {"type": "CountingForm", "AutoHideOnInit": true, "CloseButton": 2}]},
              {"id": 2, "name": "Close", "components": [{"type": "Button"}]})");
    auto& form = *w.Find<CountingForm>("Panel");
    Listen(form);
    // Init runs its own hook and then leaves the form hidden, but by a path that skips
    // HideInternal and raises no event.
    form.Init();
    EXPECT_EQ(form.inits, 1);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.hides, 0);
    EXPECT_TRUE(events.empty());
    // The form is hidden already, yet Close still runs HideInternal, which takes the count from 0
    // to 1.
    form.Close();
    EXPECT_EQ(form.hides, 1) << "Close runs the hook";
}

TEST_F(FormsTest, EachInitOfAButtonFormAddsOneCloseToItsButton) {
    w.Load(
        R"({"id": 1, "name": "Panel", "components": [{"type": "ButtonUIForm", "CloseButton": 2}]},
              {"id": 2, "name": "Close", "components": [{"type": "Button"}]})");
    auto& form = *w.Find<ButtonUIForm>("Panel");
    Listen(form);
    form.Init();
    // The second Init adds another listener to the same button. One click then closes the form
    // twice, and OnClose is raised again although the form is hidden by then. Code that calls Init
    // more than once has to expect this.
    form.Init();
    // Click is called directly, so the button needs no canvas, RectTransform or pointer event.
    w.Find<engine::ui::Button>("Close")->Click();
    EXPECT_EQ(events, (Strings{"close hidden", "close hidden"}));
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormsTest, AButtonFormWithoutItsButtonIsReportedByName) {
    w.Load(R"({"id": 1, "name": "Panel", "components": [{"type": "ButtonUIForm"}]})");
    std::string error;
    const int listener =
        engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) error = text;
        });
    // Init must come back normally without a close button and report the object's name in an
    // error.
    w.Find<ButtonUIForm>("Panel")->Init();
    // The listener writes to a local string, so it has to be removed before the test ends.
    engine::Log::RemoveListener(listener);
    EXPECT_NE(error.find("'Panel': CloseButton is not set"), std::string::npos) << error;
}

}  // namespace
