#pragma once
// RewardedVideo: a placeholder for rewarded ads, which the game never requests or shows.

#include "engine/core/Behaviour.h"

class RewardedVideo : public engine::Behaviour {};
