/*
 * Builds a world's engine side by adding one system after another, so the order of the calls is
 * part of the behaviour. RunGame calls it after setting context.windowed, which is read here, and
 * before WindowPlatform::Start, which looks up the render and input systems by type and would find
 * neither if it ran first.
 */
#include "app/EngineSetup.h"

#include "app/RunContext.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServicesSystem.h"
#include "engine/slice/SliceSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace bladeline {

void InstallEngineSystems(engine::World& world, const Options& options, RunContext& context) {
    (void)world;
    (void)options;
    (void)context;
    // Modules add their systems here, in frame order: input, physics, navigation, animation,
    // tweens, camera, interface, audio, drawing.
    world.AddSystem<engine::InputSystem>(world);
    world.AddSystem<engine::PhysicsSystem>(world);
    world.AddSystem<engine::NavSystem>(world);
    world.AddSystem<engine::SliceSystem>(world);
    world.AddSystem<engine::AnimationSystem>(world);
    world.AddSystem<engine::TweenSystem>(world);
    world.AddSystem<engine::CameraSystem>(world);
    world.AddSystem<engine::ui::UiSystem>(world);
    // The ads mode is "test" or "off", the two values ParseOptions lets through, and RunGame has
    // already made sure that the data folder exists.
    world.AddSystem<engine::ServicesSystem>(
        world, engine::ServicesConfig::Desktop(options.ads, options.dataDir,
                                               options.contentDir + "/config/ads.json"));
    world.AddSystem<engine::AudioSystem>(world, context.windowed);
    world.AddSystem<engine::RenderSystem>(world);
}

}  // namespace bladeline
