/*
 * Exercises AudioManager on a null audio device, with the game's mixer and sound table but plain
 * tones for clips. Playing a type takes a voice from a pool that reuses silent voices, grows up to
 * a cap and then takes over busy ones; stopping works on a whole type, at once or through a fade
 * that advances as frames are stepped. The remaining tests cover the debug log, the music and
 * effects switches that write mixer parameters, and the stored settings that drive those switches.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "FeedbackFixture.h"
#include "content/audio/GameAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "feedback/AudioManager.h"

using Game::Audio::AudioManager;
using Game::Audio::AudioType;

namespace {

// Builds a mono clip of constant level at 8000 samples per second, so 1.0 s gives 8000 samples.
std::shared_ptr<engine::AudioClip> Tone(float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000), 0.25f);
    return engine::AudioClip::FromFloat("tone", std::move(s), 1, 8000);
}

// Holds a manager that is ready to play. SetUp runs after the members are built, so the runtime
// and audio system exist before the manager's object is created.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mixer comes first because the table authored below refers to its groups.
        mixer = Game::Content::CreateGameAudioMixer();
        manager = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // Every sound a one-second tone, so a test decides when a clip ends by what it plays.
        Game::Content::AuthorAudioManager(*manager, mixer, [](AudioType) { return Tone(1.0f); });
        // Null means no stored user data; tests that need the switches call this again with a real
        // user manager.
        manager->OnInitialize(nullptr);
    }
    // Steps whole 60 Hz frames. Adding 0.5 before the cast rounds to the nearest count, so 1.2 s
    // gives 72 frames even if the float product falls just short of it.
    void Seconds(float s) {
        for (int f = 0; f < static_cast<int>(s * 60.0f + 0.5f); ++f) runtime.Step(1.0f / 60.0f);
    }
    // An unknown parameter name fails the test and yields 0. The check is an EXPECT because the
    // fatal ASSERT form cannot be used in a function that returns a value.
    float Param(const char* name) const {
        float v = 0.0f;
        EXPECT_TRUE(mixer.mixer->GetFloat(name, v)) << name;
        return v;
    }
    engine::AudioSource* Voice(size_t i) const { return manager->audioPool().at(i).AudioSource.Get(); }

    engine::Runtime runtime;
    engine::AudioSystem audio{engine::AudioSystem::Device::Null};
    Game::Content::GameAudioMixer mixer;
    AudioManager* manager = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, OneStopSilencesEveryVoiceOfTheType) {
    manager->Play(AudioType::PaintAmbience, true);
    manager->Play(AudioType::PaintAmbience, true);
    manager->Play(AudioType::Card);
    // Sounds that overlap need a voice each, even two of the same type.
    ASSERT_EQ(manager->audioPool().size(), 3u);
    EXPECT_TRUE(manager->IsPlaying(AudioType::PaintAmbience));

    int calls = 0;
    // A zero fade stops both loops inside the call, and the callback runs once for the request,
    // not once per voice.
    manager->Stop(AudioType::PaintAmbience, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->IsPlaying(AudioType::PaintAmbience));
    EXPECT_TRUE(manager->IsPlaying(AudioType::Card));
}

TEST_F(AudioManagerTest, AFadingStopKeepsTheVoiceUntilTheFadeEnds) {
    manager->Play(AudioType::PrintAmbience, true);
    manager->Play(AudioType::PrintAmbience, true);
    int calls = 0;
    manager->Stop(AudioType::PrintAmbience, 0.5f, [&] { ++calls; });
    // Half way through the 0.5 s fade the voices are quieter but not silent, still count as
    // playing, and the callback has not run.
    Seconds(0.25f);
    EXPECT_TRUE(manager->IsPlaying(AudioType::PrintAmbience));
    EXPECT_EQ(calls, 0);
    EXPECT_GT(Voice(0)->volume, 0.0f);
    EXPECT_LT(Voice(0)->volume, 0.45f);
    // This brings the total to 0.6 s, past the end of the fade.
    Seconds(0.35f);
    EXPECT_FALSE(manager->IsPlaying(AudioType::PrintAmbience));
    EXPECT_EQ(calls, 1);  // once, after the last of the two fades
}

TEST_F(AudioManagerTest, StoppingWhatIsNotPlayingOnlyCallsBack) {
    int calls = 0;
    // With nothing to fade the callback runs inside the call; no frame is stepped, so the 0.5 s is
    // not waited for.
    manager->Stop(AudioType::Success, 0.5f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->IsPlaying(AudioType::Success));
    manager->Stop(AudioType::Success, 0.0f, nullptr);  // no callback is fine too

    // A type with no table entry plays nothing and takes no voice.
    manager->AllAudioTypes.clear();
    manager->Play(AudioType::Success);
    EXPECT_TRUE(manager->audioPool().empty());
}

TEST_F(AudioManagerTest, AFinishedVoiceIsReusedBeforeANewOneIsMade) {
    manager->Play(AudioType::Card);
    // 1.2 s outlasts the one-second tone, which leaves the voice silent and free.
    Seconds(1.2f);
    ASSERT_FALSE(manager->IsPlaying(AudioType::Card));
    // The arguments after the type are loop, fade-in time and pitch. A reused voice must take its
    // pitch, loop flag and mixer group from the new sound, or the previous one's settings would
    // leak into it.
    manager->Play(AudioType::BuyItem, false, 0.0f, 1.5f);
    ASSERT_EQ(manager->audioPool().size(), 1u);
    EXPECT_EQ(manager->audioPool()[0].AudioType, AudioType::BuyItem);
    EXPECT_EQ(Voice(0)->pitch, 1.5f);
    EXPECT_FALSE(Voice(0)->loop);
    EXPECT_EQ(Voice(0)->outputAudioMixerGroup, mixer.effectsPlus4);
    // Voices keep their last type once silent, but only playing ones count.
    Seconds(1.2f);
    EXPECT_EQ(manager->audioPool()[0].AudioType, AudioType::BuyItem);
    EXPECT_FALSE(manager->IsPlaying(AudioType::BuyItem));
}

TEST_F(AudioManagerTest, FadeInRampsFromSilenceToTheTableVolume) {
    manager->Play(AudioType::GameMusic, true, 1.0f);
    // The ramp starts at exactly zero before any frame is stepped, so the sound does not begin
    // with a burst at full level. After 1.1 s the one-second fade is over and the volume rests at
    // the table's 0.6.
    EXPECT_EQ(Voice(0)->volume, 0.0f);
    Seconds(0.5f);
    EXPECT_GT(Voice(0)->volume, 0.0f);
    EXPECT_LT(Voice(0)->volume, 0.6f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Voice(0)->volume, 0.6f);
}

TEST_F(AudioManagerTest, AnOldFadeNeverReachesTheNextSoundOnTheVoice) {
    // A long fade-out cut short by an immediate stop, then the voice is reused: the old fade must
    // neither stop nor quieten the new sound.
    manager->Play(AudioType::PaintAmbience, true);
    int calls = 0;
    manager->Stop(AudioType::PaintAmbience, 1.0f, [&] { ++calls; });
    Seconds(0.2f);
    manager->Stop(AudioType::PaintAmbience);
    EXPECT_EQ(calls, 1);  // the cut-short fade still reports the stop
    manager->Play(AudioType::AtmosferKiyi, true);
    ASSERT_EQ(manager->audioPool().size(), 1u);
    // The abandoned fade had 0.8 s left, so 1.5 s goes well past the moment it would have ended.
    // The new sound loops because a one-second tone would otherwise be over by now.
    Seconds(1.5f);
    EXPECT_TRUE(manager->IsPlaying(AudioType::AtmosferKiyi));
    EXPECT_FLOAT_EQ(Voice(0)->volume, 0.4f);

    // Likewise a fade-in cut short by a stop.
    manager->Stop(AudioType::AtmosferKiyi);
    manager->Play(AudioType::GameMusic, true, 1.0f);
    manager->Stop(AudioType::GameMusic);
    manager->Play(AudioType::Card, true);
    // The abandoned fade-in was heading for the music's 0.6; the card must hold its own 0.8 after
    // that fade's full second has passed.
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(Voice(0)->volume, 0.8f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioManagerTest, PlayCanStopOtherTypesFirst) {
    manager->Play(AudioType::CutMoney_Loop_1, true);
    manager->Play(AudioType::CutMoney_Loop_2, true);
    const std::array stopped = {AudioType::CutMoney_Loop_1, AudioType::CutMoney_Loop_2};
    // The listed types are stopped before a voice is chosen, so the pool stays at two instead of
    // growing to three.
    manager->Play(AudioType::CutMoney_Hit, stopped);
    EXPECT_FALSE(manager->IsPlaying(AudioType::CutMoney_Loop_1));
    EXPECT_FALSE(manager->IsPlaying(AudioType::CutMoney_Loop_2));
    EXPECT_TRUE(manager->IsPlaying(AudioType::CutMoney_Hit));
    EXPECT_EQ(manager->audioPool().size(), 2u);  // the hit took a voice freed by the stops
}

TEST_F(AudioManagerTest, PlayRandomChoosesAmongTheEntriesOfTheType) {
    auto a = Tone(0.1f), b = Tone(0.1f);
    // Two entries share one type and differ only in their clip, so the clip found on the voice
    // tells which entry was chosen.
    manager->AllAudioTypes = {{AudioType::MoneyFalling_1, a, 0.5f, nullptr},
                              {AudioType::MoneyFalling_1, b, 0.5f, nullptr}};
    std::set<engine::AudioClip*> heard;
    // If both entries are equally likely, 40 draws miss one of them with a chance of about 1 in
    // 2^39, so the test is random but practically never fails by luck.
    for (int i = 0; i < 40; ++i) {
        manager->PlayRandom(AudioType::MoneyFalling_1, std::span<const AudioType>{}, false);
        // No frame is stepped between plays, so earlier tones do not end and free their voices;
        // while the pool grows, the newest voice is the last one.
        heard.insert(Voice(manager->audioPool().size() - 1)->clip.get());
    }
    EXPECT_EQ(heard, (std::set<engine::AudioClip*>{a.get(), b.get()}));
    EXPECT_EQ(Voice(0)->outputAudioMixerGroup, mixer.master);  // no group: the default one

    size_t voices = manager->audioPool().size();
    manager->PlayRandom(AudioType::Success);  // no entry: nothing starts
    EXPECT_FALSE(manager->IsPlaying(AudioType::Success));
    // The bound allows a voice to have been added, as long as it does not play the type.
    EXPECT_LE(manager->audioPool().size(), voices + 1);
}

TEST_F(AudioManagerTest, VoiceLimitsKeepTheCueAndThePoolBounded) {
    // The finish cue is authored with one voice: asked for every frame, it is heard once.
    for (int i = 0; i < 120; ++i) {
        manager->Play(AudioType::PaintFinish);
        Seconds(1.0f / 60.0f);
    }
    EXPECT_EQ(manager->audioPool().size(), 1u);
    Seconds(1.0f);
    manager->Play(AudioType::PaintFinish);  // over once it has ended: it plays again
    EXPECT_TRUE(manager->IsPlaying(AudioType::PaintFinish));

    // However many sounds overlap, the pool stops at its cap and the newest is always heard,
    // taking the oldest one-shot before any loop.
    manager->Play(AudioType::PaintAmbience, true);
    // No frame passes, so none of these cards ends by itself. With the finish cue and the loop, 22
    // more sounds are asked for than the cap allows, which forces busy voices to be taken over.
    for (size_t i = 0; i < AudioManager::kMaxPoolSize + 20; ++i) manager->Play(AudioType::Card);
    EXPECT_EQ(manager->audioPool().size(), AudioManager::kMaxPoolSize);
    EXPECT_TRUE(manager->IsPlaying(AudioType::PaintAmbience));
    manager->Play(AudioType::Success);
    EXPECT_TRUE(manager->IsPlaying(AudioType::Success));
    EXPECT_EQ(manager->audioPool().size(), AudioManager::kMaxPoolSize);
}

TEST_F(AudioManagerTest, EachSoundStartedIsLoggedAtDebugLevel) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be removed before the test returns. The
    // minimum level is shared too and is put back to Info before the check, so a failure here
    // cannot change what later tests log.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Debug) lines.emplace_back(line);
    });
    manager->Play(AudioType::Card);  // below the default level: nothing
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    manager->Play(AudioType::Card);
    manager->Play(AudioType::PaintAmbience, true);
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Game.Audio.AudioManager] => Sound Card group Effects",
                                        "[Game.Audio.AudioManager] => Sound PaintAmbience group Music"}));
}

// The bool passed to MuteMusic and MuteEffects means "on": false writes -80 dB and true writes 1
// dB. The cases share one manager and run in order; "effects off" expects the music value left by
// the case before it.
TEST_F(AudioManagerTest, TheSwitchesSetTheirMixerParameters) {
    struct Case {
        const char* name;
        void (*act)(AudioManager&);
        std::vector<std::pair<const char*, float>> expected;
    } cases[] = {
        {"music off", [](AudioManager& m) { m.MuteMusic(false); }, {{"musics_volume", -80.0f}}},
        {"music on is 1, not 0", [](AudioManager& m) { m.MuteMusic(true); }, {{"musics_volume", 1.0f}}},
        {"effects off",
         [](AudioManager& m) { m.MuteEffects(false); },
         {{"effects_volume", -80.0f},
          {"effects_volume+2", -80.0f},
          {"effects_volume+4", -80.0f},
          {"musics_volume", 1.0f}}},
        {"effects on",
         [](AudioManager& m) { m.MuteEffects(true); },
         {{"effects_volume", 1.0f}, {"effects_volume+2", 1.0f}, {"effects_volume+4", 1.0f}}},
        {"all off", [](AudioManager& m) { m.MuteAllSounds(); }, {{"MasterVol", -80.0f}}},
        {"all on", [](AudioManager& m) { m.ActivateAllSounds(); }, {{"MasterVol", 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*manager);
        for (auto [param, db] : c.expected) EXPECT_EQ(Param(param), db) << param;
    }
}

TEST_F(AudioManagerTest, MutedBusesSilenceEveryTableEntry) {
    // Music off leaves every effect audible and silences every loop under the play; effects off the reverse.
    manager->MuteMusic(false);
    for (const auto& entry : manager->AllAudioTypes) {
        bool music = entry.MixerGroup == mixer.music;
        SCOPED_TRACE(std::string(Game::Audio::AudioTypeName(entry.AudioType)));
        // The gain must be exactly zero. A plain conversion of -80 dB would give 0.0001, so the
        // mixer has to treat that level as full silence.
        EXPECT_EQ(entry.MixerGroup->EffectiveGain() == 0.0f, music);
    }
    // Music goes back on first, so that in the second pass only the effects buses are silent.
    manager->MuteMusic(true);
    manager->MuteEffects(false);
    for (const auto& entry : manager->AllAudioTypes)
        EXPECT_EQ(entry.MixerGroup->EffectiveGain() == 0.0f, entry.MixerGroup != mixer.music);
}

TEST_F(AudioManagerTest, InitAudioManagerAppliesTheStoredSwitches) {
    InMemoryUserData user;
    struct Case {
        bool music, effects;
    } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects);
        user.progress().Music = c.music;
        user.progress().Effects = c.effects;
        // OnInitialize hands over the user data and InitAudioManager then applies its switches, so
        // the order matters. The four cases cover the combinations of the two switches on the same
        // mixer, so each result must replace the previous one.
        manager->OnInitialize(&user.manager);
        manager->InitAudioManager();
        EXPECT_EQ(Param("musics_volume"), c.music ? 1.0f : -80.0f);
        EXPECT_EQ(Param("effects_volume+4"), c.effects ? 1.0f : -80.0f);
    }
    // Nothing stored to apply: the mixer keeps what it has.
    manager->MuteMusic(false);
    manager->OnInitialize(nullptr);
    manager->InitAudioManager();
    EXPECT_EQ(Param("musics_volume"), -80.0f);
}

TEST_F(AudioManagerTest, TheManagerSurvivesSceneLoads) {
    // Checks by address that the object sits in the scene kept across loads; no scene is loaded
    // here.
    EXPECT_EQ(manager->gameObject().scene(), &runtime.scenes().dontDestroyOnLoadScene());
}
