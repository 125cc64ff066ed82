#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class SceneManager;

/// A running 64-bit FNV-1a hash, for comparing runs bit for bit.
class StateHash {
public:
    void Add(const void* data, size_t size);
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    template <typename T>
    void AddValue(const T& value) {
        Add(&value, sizeof(value));
    }
    uint64_t value() const { return _hash; }

private:
    uint64_t _hash = 1469598103934665603ull;
};

/// Every object of every loaded scene, in scene and creation order: its name, whether it is
/// active, and its world position, rotation and scale, exactly as stored.
/// `skip`, when given, is left out: an onlooker (the bot) that a replay does not have.
uint64_t HashSceneTransforms(const SceneManager& scenes, const GameObject* skip = nullptr);
/// The bytes HashSceneTransforms hashes, in its order, written over `out` (its room is kept),
/// so they can be hashed later or elsewhere to the same value.
void AppendSceneTransforms(const SceneManager& scenes, const GameObject* skip, std::string& out);

}  // namespace engine
