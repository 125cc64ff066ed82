/*
 * Exercises clips, sources, the mixer and the audio system without needing real sound hardware.
 * Most playback tests use the null device, where a clip's progress follows the stepped frames, so
 * lengths can be checked as frame counts at 60 frames a second. The mixer tests check gains
 * directly, and one test reads the mixed samples. The last group opens a device through SDL, also
 * in the background, and relies on the SDL_AUDIODRIVER setting of the process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A constant level rather than a wave, so every mixed sample has a value known beforehand. The
// length is in frames times channels: 0.1 s at 48000 in mono is 4800 values.
std::shared_ptr<AudioClip> Tone(float seconds, float level = 0.5f, int rate = 48000, int channels = 1) {
    std::vector<float> s(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), level);
    return AudioClip::FromFloat("tone", std::move(s), channels, rate);
}

// Gives each test its own runtime and a null-device audio system. `runtime` is declared first, so
// it is there before `audio` is built and is destroyed after it.
class AudioTest : public ::testing::Test {
protected:
    // Returns a plain pointer; the source belongs to the game object created here and is gone once
    // that object is destroyed.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* go = GameObject::Create("speaker");
        auto* src = go->AddComponent<AudioSource>();
        src->clip = std::move(clip);
        return src;
    }
    /// Frames stepped at 60 Hz until the source stops, up to `limit`.
    int FramesUntilSilent(AudioSource* src, int limit) {
        // Counts from 1, so the result is the number of frames the clip lasted; -1 means it was
        // still playing after `limit` frames.
        for (int f = 1; f <= limit; ++f) {
            runtime.Step(1.0f / 60.0f);
            if (!src->isPlaying()) return f;
        }
        return -1;
    }
    Runtime runtime;
    AudioSystem audio{AudioSystem::Device::Null};
};

}  // namespace

TEST_F(AudioTest, AClipThatDoesNotLoopStopsAfterItsLength) {
    ASSERT_EQ(audio.kind(), AudioSystem::Kind::Null);
    // Half a second at 60 frames a second is 30 frames, at double pitch 15, for a 22.05 kHz clip too.
    struct Case {
        float seconds;
        float pitch;
        int rate;
        int frames;
    } cases[] = {
        {0.5f, 1.0f, 48000, 30}, {0.5f, 2.0f, 48000, 15}, {0.5f, 1.0f, 22050, 30}, {0.1f, 1.0f, 44100, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << "s pitch " << c.pitch << " at " << c.rate);
        AudioSource* src = MakeSource(Tone(c.seconds, 0.5f, c.rate));
        src->pitch = c.pitch;
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        // Never before its length, and at the latest one frame after it.
        int frames = FramesUntilSilent(src, 200);
        EXPECT_GE(frames, c.frames);
        // The extra frame is for rounding: 1/60 has no exact float value, so 30 steps may add up
        // to slightly less than half a second.
        EXPECT_LE(frames, c.frames + 1);
        // A finished clip must give its voice back, or the cases would pile up voices one after
        // another.
        EXPECT_EQ(audio.activeVoiceCount(), 0);
    }
}

TEST_F(AudioTest, LoopingPlaysUntilStoppedAndStopIsImmediate) {
    AudioSource* src = MakeSource(Tone(0.1f));
    src->loop = true;
    src->Play();
    // 60 frames are a full second, ten times the clip's length, so -1 is the wanted answer here.
    EXPECT_EQ(FramesUntilSilent(src, 60), -1);
    // The position wraps with the loop instead of growing past the clip's length.
    EXPECT_LT(src->time(), 0.1f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Replaying restarts from the beginning and reuses a voice.
    src->loop = false;
    src->Play();
    // 6 frames are the whole 0.1 s; had playback resumed from the old place, it would normally end
    // sooner.
    EXPECT_EQ(FramesUntilSilent(src, 60), 6);
}

TEST_F(AudioTest, PauseHoldsThePlaceAndDestroyingStops) {
    AudioSource* src = MakeSource(Tone(0.5f));
    src->Play();
    runtime.StepFrames(6);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // Twice the clip's length passes while paused. If the pause let the clock run, nothing would
    // be left to play.
    runtime.StepFrames(60);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    // 6 of the 30 frames were played before the pause, which leaves 24.
    EXPECT_EQ(FramesUntilSilent(src, 60), 24);

    src->Play();
    // The source is destroyed together with its object, so the check after this asks the audio
    // system and doesn't touch `src`.
    DestroyImmediate(&src->gameObject());
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioTest, PlayWithoutAClipDoesNothing) {
    AudioSource* src = MakeSource(nullptr);
    // A source without a clip accepts the call and simply stays stopped.
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioMixerMath, DecibelsToGain) {
    // Gain is 10^(dB / 20): -20 dB gives 0.1 and 1 dB gives 1.12202. The ends are clamped, so 40
    // dB still gives 10, the same as 20 dB, and -80 dB or lower gives 0 instead of a tiny
    // remainder.
    struct Case {
        float db;
        float gain;
    } cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {6.0206f, 2.0f}, {20.0f, 10.0f},
                 {40.0f, 10.0f}, {-80.0f, 0.0f},   {-120.0f, 0.0f}, {1.0f, 1.12202f}};
    for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, 1e-4f) << c.db << " dB";
    // NaN must come out as silence, as it would otherwise spread into every sample it multiplies.
    EXPECT_EQ(AudioMixer::DbToGain(std::nanf("")), 0.0f);
    // The logarithm of 0 is minus infinity, so the floor of -80 dB is returned in its place.
    EXPECT_FLOAT_EQ(AudioMixer::GainToDb(0.0f), -80.0f);
    EXPECT_NEAR(AudioMixer::GainToDb(0.5f), -6.0206f, 1e-3f);
}

// Builds a chain of two mixers: the Sfx group feeds the master of Effects, which feeds the master
// of Main. A group's effective gain is the product along that chain, so a change at any link shows
// at `sfx`.
TEST(AudioMixerMath, ExposedParametersDriveTheirGroupsAndWhatFeedsThem) {
    auto main = AudioMixer::Create("Main");
    main->ExposeParameter("MasterVol", main->master());
    auto effects = AudioMixer::Create("Effects");
    auto sfx = effects->AddGroup("Sfx");
    ASSERT_TRUE(effects->SetOutput(main->master()));
    effects->ExposeParameter("effects_volume", sfx);

    EXPECT_FLOAT_EQ(sfx->EffectiveGain(), 1.0f);
    EXPECT_TRUE(effects->SetFloat("effects_volume", -80.0f));
    // Compared exactly: the bottom of the fader is true silence, not just very quiet.
    EXPECT_EQ(sfx->EffectiveGain(), 0.0f);
    EXPECT_TRUE(effects->SetFloat("effects_volume", 1.0f));  // the game's "on" is 1 dB, not 0
    float value = 0;
    EXPECT_TRUE(effects->GetFloat("effects_volume", value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_NEAR(sfx->EffectiveGain(), 1.12202f, 1e-4f);
    main->SetFloat("MasterVol", -80.0f);  // muting everything silences the effects under it
    // The group's own parameter still stands at 1 dB; the zero comes from Main alone.
    EXPECT_EQ(sfx->EffectiveGain(), 0.0f);
    main->SetFloat("MasterVol", -200.0f);
    EXPECT_TRUE(main->GetFloat("MasterVol", value));
    EXPECT_FLOAT_EQ(value, -80.0f);  // clamped to the fader's range

    // Unknown names are reported through the return value, for writing and reading alike.
    EXPECT_FALSE(effects->SetFloat("no_such_parameter", 0.0f));
    EXPECT_FALSE(effects->GetFloat("no_such_parameter", value));
    EXPECT_FALSE(main->SetOutput(sfx));  // main → effects → main would loop
    // A mixer exposes only its own groups, and `sfx` belongs to Effects.
    EXPECT_FALSE(main->ExposeParameter("foreign", sfx));
}

TEST_F(AudioTest, TheMixAppliesVolumeGroupsAndSilence) {
    auto mixer = AudioMixer::Create("Main");
    auto music = mixer->AddGroup("Music");
    mixer->ExposeParameter("musics_volume", music);
    AudioSource* src = MakeSource(Tone(1.0f, 0.5f));
    src->loop = true;
    // A level of 0.5 times a volume of 0.5, with the group still at gain 1, makes the 0.25
    // expected below.
    src->volume = 0.5f;
    src->outputAudioMixerGroup = music;
    src->Play();

    // 256 frames of two interleaved channels, left then right, so out[0] and out[1] are the two
    // sides of the first frame.
    std::vector<float> out(2 * 256);
    audio.Mix(out.data(), 256);
    EXPECT_NEAR(out[0], 0.25f, 1e-5f);
    EXPECT_NEAR(out[1], 0.25f, 1e-5f);  // mono plays on both sides

    mixer->SetFloat("musics_volume", -80.0f);
    runtime.Step(1.0f / 60.0f);  // parameters reach the voice at the end of the frame
    audio.Mix(out.data(), 256);  // ramps down over this buffer, so it does not click
    audio.Mix(out.data(), 256);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(src->isPlaying());  // silent is not stopped
}

TEST(AudioClipTest, WavRoundTripAndBadInput) {
    // Six values in two channels make three frames, which is what samples() counts. Both 16-bit
    // extremes are included, to catch clipping or wrapping on the way through the file.
    std::vector<int16_t> pcm = {0, 16384, -16384, 32767, -32768, 100};
    auto clip = AudioClip::FromInt16("beep", pcm, 2, 22050);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_FLOAT_EQ(clip->length(), 3.0f / 22050.0f);
    std::string path =
        (std::filesystem::temp_directory_path() / ("mintline-beep-" + std::to_string(getpid()) + ".wav"))
            .string();
    ASSERT_TRUE(clip->SaveWav(path));
    auto loaded = AudioClip::LoadWav(path);
    // Removed before the checks, so a failing one leaves no file behind. The loaded clip must hold
    // its own samples by now.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    // A loaded clip is named after its file, without folder or extension, not after the "beep" it
    // was saved from.
    EXPECT_EQ(loaded->name(), "mintline-beep-" + std::to_string(getpid()));
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->frequency(), 22050);
    ASSERT_EQ(loaded->samples(), 3);
    // One 16-bit step is about 0.00003, so the tolerance allows some three steps of rounding.
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(loaded->Sample(f, c), clip->Sample(f, c), 1e-4f);

    // The RIFF and WAVE tags are right, but "junk" stands where the first chunk should begin.
    const char junk[] = "RIFF\x10\0\0\0WAVEjunk";
    EXPECT_FALSE(AudioClip::LoadWavFromMemory("junk", junk, sizeof junk));
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/clip.wav"));
    // Three values can't be split evenly over two channels, so the clip is refused.
    EXPECT_FALSE(AudioClip::FromFloat("ragged", {0.1f, 0.2f, 0.3f}, 2, 48000));
    // Without a sample rate the clip would have no length in seconds.
    EXPECT_FALSE(AudioClip::FromFloat("no rate", {0.1f}, 1, 0));
}

TEST(AudioClipTest, KeptClipIsReadOnceAndShared) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("mintline-kept-" + std::to_string(getpid()) + ".wav"))
            .string();
    ASSERT_TRUE(AudioClip::FromInt16("kept", {1, 2, 3, 4}, 1, 8000)->SaveWav(path));
    // Loaded before Keep on purpose, to show that plain loads aren't shared by themselves.
    auto unkept = AudioClip::LoadWav(path);
    auto kept = AudioClip::Keep(path);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept, unkept);  // a plain load before keeping is its own clip
    // Later loads share the kept clip even once the file is gone.
    std::filesystem::remove(path);
    // Comparing the pointers tests for the same clip object, not for equal samples.
    EXPECT_EQ(AudioClip::LoadWav(path), kept);
    EXPECT_EQ(AudioClip::Keep(path), kept);
    EXPECT_EQ(kept->samples(), 4);
    // An unreadable file is not kept: a later load still reports it.
    EXPECT_FALSE(AudioClip::Keep("/nonexistent/kept.wav"));
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/kept.wav"));
}

TEST(AudioDevice, TheSdlDeviceOpensOrFallsBackAndClipsStillPlay) {
    Runtime runtime;
    // The kind of device isn't checked in this test, because either outcome is allowed; playing
    // and stopping must work on both.
    AudioSystem audio;  // CTest sets SDL's dummy driver; without one the null device takes over
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    src->clip = Tone(0.05f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioDevice, ABackgroundOpenTakesOverTheVoicesAlreadyPlaying) {
    Runtime runtime;
    AudioSystem audio{AudioSystem::Device::Null};
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->clip = Tone(2.0f);
    music->loop = true;
    music->Play();
    // Six frames move the music on by about 0.1 s, so a restart during the handover would show as
    // a smaller time.
    for (int f = 0; f < 6; ++f) runtime.Step(1.0f / 60.0f);
    const float before = music->time();
    EXPECT_GT(before, 0.05f);
    audio.OpenDeviceInBackground();
    EXPECT_TRUE(audio.openingDevice());
    audio.OpenDeviceInBackground();  // a second call while opening starts no second open
    // Asked for while the device is still being found: it starts at once, on the game clock.
    auto* click = GameObject::Create("click")->AddComponent<AudioSource>();
    click->clip = Tone(1.0f);
    click->Play();
    EXPECT_TRUE(click->isPlaying());
    // Settles the opening: from here on openingDevice() is false and kind() tells which device was
    // obtained.
    audio.FinishOpeningDevice();
    EXPECT_FALSE(audio.openingDevice());
    EXPECT_EQ(audio.kind(), AudioSystem::Kind::Sdl);  // CTest sets SDL's dummy driver
    // The same playbacks carry on from where they were, now on the device.
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(click->isPlaying());
    // The clip is 2 s long and has barely begun, so the time shouldn't drop through looping in
    // this short run.
    EXPECT_GE(music->time(), before);
}

TEST(AudioDevice, QuittingWhileTheDeviceIsStillOpeningWaitsForItAndClosesIt) {
    Runtime runtime;
    // Each system is destroyed at the end of its pass, straight after the request and with no call
    // to FinishOpeningDevice, so its destructor has to deal with the pending open.
    for (int i = 0; i < 3; ++i) {
        AudioSystem audio{AudioSystem::Device::Null};
        audio.OpenDeviceInBackground();
    }
    // A later system still opens a device: the abandoned ones released SDL's audio.
    AudioSystem audio{AudioSystem::Device::Null};
    audio.OpenDeviceInBackground();
    audio.FinishOpeningDevice();
    EXPECT_EQ(audio.kind(), AudioSystem::Kind::Sdl);
}

TEST(AudioDevice, WithoutAnyDeviceClipsStillEndOnTheGameClock) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied because the text getenv points to may change or vanish once setenv is called.
    const std::string saved = was ? was : "";
    // SDL knows no driver of this name, so opening a device must fail.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::vector<std::string> lines;
    // The sink writes into `lines` by reference, so it has to be removed before `lines` goes away.
    const int sink = Log::AddSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        // The inner scope ends the audio system and the runtime before the sink is removed and the
        // driver setting restored, so anything logged while they shut down is still caught.
        Runtime runtime;
        AudioSystem audio{AudioSystem::Device::Null};
        auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
        src->clip = Tone(0.1f);
        audio.OpenDeviceInBackground();
        src->Play();
        audio.FinishOpeningDevice();
        EXPECT_EQ(audio.kind(), AudioSystem::Kind::Null);
        int frames = 0;
        // The limit of 60 turns a clip that never ends into a failed check instead of a hang.
        while (src->isPlaying() && frames < 60) {
            runtime.Step(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_EQ(frames, 6);
    }
    Log::RemoveSink(sink);
    // A variable that wasn't set is unset again rather than left empty, as later tests in this
    // process read it too.
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Falling back to the null device must be logged; only this phrase is looked for, so the rest
    // of the line is free to change.
    bool said = false;
    for (const std::string& l : lines) said = said || l.find("no output device") != std::string::npos;
    EXPECT_TRUE(said);
}
