/*
 * Checks the authored sound rows against the AudioType enum, and the table built from them against
 * the clips that load. The enum's value list is the reference for both, so a new member without a
 * row or a clip shows up here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/audio/GameAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"
#include "feedback/AudioType.h"

using Game::Audio::AudioType;
using Game::Content::SoundBus;

TEST(SoundTableTest, EveryMemberHasExactlyOneAuthoredRow) {
    std::map<AudioType, int> rows;
    for (const auto& row : Game::Content::SoundRows()) {
        ++rows[row.type];
        EXPECT_GT(row.volume, 0.0f);
        EXPECT_LE(row.volume, 1.0f);
    }
    for (AudioType type : Game::Audio::AllAudioTypeValues()) {
        SCOPED_TRACE(std::string(Game::Audio::AudioTypeName(type)));
        // Indexing the map adds a zero for a type with no row, so a missing row fails here as 0
        // and a duplicate as 2.
        EXPECT_EQ(rows[type], 1);
    }
    // After the loop the map holds the listed types, so a larger size means a row uses a type
    // outside the list.
    EXPECT_EQ(rows.size(), Game::Audio::AllAudioTypeValues().size());
    EXPECT_EQ(Game::Audio::AudioTypeName(AudioType::CutMoneyRandom_3), "CutMoneyRandom_3");
    // A value that is no member gets an empty name.
    EXPECT_EQ(Game::Audio::AudioTypeName(static_cast<AudioType>(1)), "");
}

TEST(SoundTableTest, EveryGeneratedClipLoads) {
    engine::Runtime runtime;
    auto mixer = Game::Content::CreateGameAudioMixer();
    auto table = Game::Content::BuildSoundTable(mixer);
    if (table.empty()) GTEST_SKIP() << "no generated sounds in this build";
    std::set<AudioType> loaded;
    for (const auto& entry : table) {
        loaded.insert(entry.AudioType);
        EXPECT_GT(entry.AudioClip->length(), 0.0f) << Game::Audio::AudioTypeName(entry.AudioType);
    }
    EXPECT_EQ(loaded.size(), Game::Audio::AllAudioTypeValues().size());
}

TEST(SoundTableTest, AClipThatWillNotLoadIsLeftOut) {
    auto mixer = Game::Content::CreateGameAudioMixer();
    auto table =
        Game::Content::BuildSoundTable(mixer, [](AudioType type) -> std::shared_ptr<engine::AudioClip> {
            // Failing a single type shows that one bad clip costs only its own entry.
            if (type == AudioType::Card) return nullptr;
            return engine::AudioClip::FromFloat("x", std::vector<float>(10, 0.0f), 1, 8000);
        });
    EXPECT_EQ(table.size(), Game::Audio::AllAudioTypeValues().size() - 1);
    for (const auto& entry : table) EXPECT_NE(entry.AudioType, AudioType::Card);
}
