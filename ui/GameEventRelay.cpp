/*
 * Forwards three static GameC events to calls wired in the scene data, handing on their arguments
 * unchanged. Each handler looks the relay up through a Ref when the event fires, so events that
 * outlive the relay are dropped.
 */
#include "ui/GameEventRelay.h"

#include "engine/content/ComponentRegistry.h"
#include "game/GameC.h"

BL_REGISTER_COMPONENT(GameEventRelay, t) {
    t.Base<engine::Behaviour>();
    t.Field("onInitComplite", &GameEventRelay::onInitComplite);
    t.Field("onLevelStart", &GameEventRelay::onLevelStart);
    t.Field("onLevelEnd", &GameEventRelay::onLevelEnd);
}

void GameEventRelay::Start() {
    const engine::Ref<GameEventRelay> self(this);
    GameC::OnInitComplite.Subscribe([self] {
        if (GameEventRelay* relay = self.Get()) relay->onInitComplite.Invoke();
    });
    GameC::OnLevelStart.Subscribe([self](int level) {
        if (GameEventRelay* relay = self.Get()) relay->onLevelStart.Invoke(level);
    });
    GameC::OnLevelEnd.Subscribe([self](bool playerWin) {
        if (GameEventRelay* relay = self.Get()) relay->onLevelEnd.Invoke(playerWin);
    });
}
