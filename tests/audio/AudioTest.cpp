// Sound: the mixer's numbers, the synthesized bank, and silence without a device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Mixer;
using engine::Sound;

// Every sample holds the same value, so a mixed sample is just the sum of value times volume over
// the voices, whatever position the mixer has reached.
Sound Constant(float value, size_t samples) {
    Sound s;
    s.samples.assign(samples, value);
    return s;
}

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

TEST(MixerTest, VoicesAddUpWithTheirVolumesAndTheMasterSwitch) {
    Mixer mixer;
    const Sound a = Constant(0.25f, 1000), b = Constant(0.5f, 1000);
    mixer.Play(a, 1.0f, 1.0f);
    mixer.Play(b, 0.5f, 1.0f);
    std::vector<float> out(2 * 100);
    mixer.Mix(out.data(), 100, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // 0.25 + 0.5 * 0.5, on both channels
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_EQ(mixer.PlayingCount(), 2);

    mixer.SetMasterVolume(0.5f);
    // Only 100 of the 1000 samples are used up, so both voices still play and the drop from 0.5 to
    // 0.25 comes from the master volume alone.
    mixer.Mix(out.data(), 100, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    mixer.SetEnabled(false);
    mixer.Mix(out.data(), 100, 2);
    // The buffer still held 0.25 from the call before, so a peak of exactly 0 shows that a
    // disabled mixer writes silence instead of leaving the buffer as it was.
    EXPECT_EQ(Peak(out), 0.0f);
}

TEST(MixerTest, PitchChangesHowFastASoundPlaysAndFinishedVoicesEnd) {
    Mixer mixer;
    const Sound s = Constant(0.5f, 1000);
    mixer.Play(s, 1.0f, 2.0f);  // an octave up: done in 500 output frames
    std::vector<float> out(400);
    // 400 frames at double speed read 800 of the 1000 samples, so the voice is still alive. The
    // next call needs only 100 frames for the last 200 samples: frame 50 is sound and frame 200
    // lies past the end.
    mixer.Mix(out.data(), 400, 1);
    EXPECT_EQ(mixer.PlayingCount(), 1);
    mixer.Mix(out.data(), 400, 1);
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_FLOAT_EQ(out[50], 0.5f);
    EXPECT_EQ(out[200], 0.0f) << "silence after the sound's end";
}

TEST(MixerTest, LoudSumsAreBentIntoRangeAndVoicesAreCapped) {
    Mixer mixer;
    const Sound s = Constant(0.9f, 10000);
    for (int i = 0; i < Mixer::kMaxVoices + 5; ++i) mixer.Play(s, 1.0f, 1.0f);
    EXPECT_EQ(mixer.PlayingCount(), Mixer::kMaxVoices);
    std::vector<float> out(64);
    mixer.Mix(out.data(), 64, 1);
    EXPECT_LE(Peak(out), 1.0f);
    // The plain sum is 0.9 per voice, 1.8 with just two, so it has to be squeezed. The lower bound
    // keeps the limiter from passing the test by simply turning a loud mix down.
    EXPECT_GT(Peak(out), 0.95f);
}

TEST(SoundSynthTest, EverySoundIsShortAudibleAndAtItsLevel) {
    const auto sounds = engine::SoundSynth::MakeAll();
    EXPECT_EQ(sounds.size(), engine::SoundSynth::Peaks().size()) << "every sound has a level";
    for (const char* name : {"click", "slash", "cut", "hit", "kill", "explosion", "arrow",
                             "arrow_hit", "pickup", "shield", "coin", "win", "lose"}) {
        SCOPED_TRACE(name);
        auto it = sounds.find(name);
        ASSERT_NE(it, sounds.end());
        EXPECT_GT(it->second.Seconds(), 0.02);
        EXPECT_LT(it->second.Seconds(), 2.0);
        // at() throws for a name without a level, which the comparison of sizes above would miss
        // if the two tables held different names.
        EXPECT_NEAR(Peak(it->second.samples), engine::SoundSynth::Peaks().at(name), 1e-4f);
        EXPECT_NEAR(it->second.samples.front(), 0.0f, 1e-3f) << "starts without a click";
    }
}

TEST(SoundSynthTest, TheBusiestMomentsOfPlayStayBelowTheLimiter) {
    const auto sounds = engine::SoundSynth::MakeAll();
    const std::vector<std::vector<const char*>> moments = {
        {"slash", "cut", "kill", "explosion", "win"},          // a last kill beside an explosion
        {"arrow_hit", "hit", "explosion", "lose"},             // the player dies in a blast
        {"slash", "cut", "kill", "arrow", "pickup", "click"},  // a busy fight
    };
    for (const auto& moment : moments) {
        Mixer mixer;
        size_t longest = 0;
        for (const char* name : moment) {
            mixer.Play(sounds.at(name), 1.0f, 1.0f);
            longest = std::max(longest, sounds.at(name).samples.size());
        }
        // Long enough for the longest sound, so the whole sum is measured, tails included.
        std::vector<float> out(longest);
        mixer.Mix(out.data(), static_cast<int>(longest), 1);
        EXPECT_LT(Peak(out), Mixer::kKnee)
            << moment.front() << " ... " << moment.back() << ": the sum never reaches the limiter";
    }
}

TEST(AudioSystemTest, ASoundStartsAtMostOnceAFrame) {
    testing_support::TestWorld tw;
    tw.World().AddSystem<engine::AudioSystem>(tw.World(), false);
    for (int i = 0; i < 3; ++i) engine::Audio::Play("kill");  // three enemies in one blast
    engine::Audio::Play("explosion");
    // Three calls for kill count as one, and explosion has its own allowance: two events, not
    // four.
    EXPECT_EQ(tw.Events("sound").size(), 2u);
    tw.Step();
    engine::Audio::Play("kill");
    EXPECT_EQ(tw.Events("sound").size(), 3u) << "the next frame starts it again";
}

TEST(AudioSystemTest, WithTheDummyDriverOrNoDeviceAtAllSoundsPlaySilentlyWithoutError) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        // SDL reads the driver name from the environment when audio starts, so it must be set
        // before the system is added.
        setenv("SDL_AUDIODRIVER", driver, 1);
        testing_support::TestWorld tw;
        tw.World().AddSystem<engine::AudioSystem>(tw.World(), true);
        EXPECT_TRUE(engine::Audio::Play("slash", 0.8f, 1.2f));
        EXPECT_TRUE(engine::Audio::Play("hit"));
        // The result tells whether the name is known, not whether anything can be heard: the two
        // calls above return true even with no device. The unknown name also leaves no event,
        // hence two events below for three calls.
        EXPECT_FALSE(engine::Audio::Play("no-such-sound"));
        tw.Step(3);
        if (std::string(driver) == "no-such-driver") EXPECT_FALSE(engine::Audio::DeviceOpen());
        EXPECT_EQ(tw.Events("sound").size(), 2u);
    }
    // The environment belongs to the whole process, so the last driver of the loop would otherwise
    // carry over into later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioSystemTest, WithoutASoundCardTheSearchIsQuietAndTheGameSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::vector<std::string> warnings;
    const int listener =
        engine::Log::AddListener([&](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Warning) warnings.push_back(text);
        });
    testing::internal::CaptureStderr();
    // Kept outside the block, whose end destroys the world while stderr is still being captured;
    // messages printed during shutdown are then part of the text that is searched.
    bool opened = false;
    {
        testing_support::TestWorld tw;
        tw.World().AddSystem<engine::AudioSystem>(tw.World(), true);
        opened = engine::Audio::DeviceOpen();
        engine::Audio::Play("click");
        tw.Step(2);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    engine::Log::RemoveListener(listener);
    // Restored before the checks, because a skip or a failed ASSERT leaves the test at once.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (opened) GTEST_SKIP() << "this machine has a sound card";
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(warnings[0].rfind("no sound: ", 0), 0u) << warnings[0];
}

TEST(AudioSystemTest, TheMasterSwitchSilencesAndAudioSourcesPlayByName) {
    testing_support::TestWorld tw;
    tw.World().AddSystem<engine::AudioSystem>(tw.World(), false);
    engine::Audio::SetEnabled(false);
    EXPECT_TRUE(engine::Audio::Play("coin"));
    EXPECT_TRUE(tw.Events("sound").empty()) << "nothing starts while the switch is off";
    engine::Audio::SetEnabled(true);
    auto* source = tw.Create("Button").AddComponent<engine::AudioSource>();
    source->sound = "click";
    source->Play();
    // One event only: the coin asked for while the switch was off is dropped, not kept for later.
    ASSERT_EQ(tw.Events("sound").size(), 1u);
    EXPECT_EQ(tw.Events("sound")[0].Find("name")->AsString(), "click");
    engine::Audio::SetMasterVolume(3.0f);
    EXPECT_EQ(engine::Audio::MasterVolume(), 1.0f);
}

}  // namespace
