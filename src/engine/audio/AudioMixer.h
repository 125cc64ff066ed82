#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

/// A bus inside a mixer. Sources route into a group; a group feeds its parent, a mixer's master
/// feeds the group the mixer outputs to (so an effects mixer can sit under a main one).
class AudioMixerGroup {
public:
    const std::string& name() const { return _name; }
    /// The mixer that owns this group; null once the mixer is gone.
    std::shared_ptr<AudioMixer> audioMixer() const { return _mixer.lock(); }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return _parent; }
    /// The group's own fader in dB (exposed parameters add to it).
    float volumeDb() const { return _volumeDb; }
    void SetVolumeDb(float db) { _volumeDb = db; }
    /// Linear gain of this group and of everything it feeds into.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    std::string _name;
    std::weak_ptr<AudioMixer> _mixer;
    std::shared_ptr<AudioMixerGroup> _parent;
    float _volumeDb = 0.0f;
    float _parameterDb = 0.0f;  // sum of the exposed parameters that drive this group
};

/// Groups and exposed float parameters in decibels; −80 dB and below is silence. Main thread
/// only: the audio system hands the mixing thread plain gains.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    /// A mixer with one group, "Master".
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return _name; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return _groups.front(); }
    /// A new group under `parent` (master when null or from another mixer).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    /// Routes this mixer's master into another mixer's group; refused (false) if it would loop.
    bool SetOutput(std::shared_ptr<AudioMixerGroup> group);
    const std::shared_ptr<AudioMixerGroup>& output() const { return _output; }

    /// Exposes a volume parameter on `group` (one of ours), starting at `initialDb`.
    bool ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group,
                         float initialDb = 0.0f);
    /// False (and nothing changes) for a name that is not exposed. Clamped to −80..20 dB.
    bool SetFloat(const std::string& name, float valueDb);
    bool GetFloat(const std::string& name, float& valueDb) const;
    /// Back to the value it was exposed with.
    bool ClearFloat(const std::string& name);
    std::vector<std::string> exposedParameters() const;

    /// 10^(dB/20); 0 at −80 dB and below.
    static float DbToGain(float db);
    /// 20·log10(gain); −80 for silence.
    static float GainToDb(float gain);

private:
    AudioMixer() = default;
    struct Parameter {
        std::shared_ptr<AudioMixerGroup> group;
        float value = 0.0f;
        float initial = 0.0f;
    };
    void Recompute(AudioMixerGroup& group);

    std::string _name;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, Parameter, std::less<>> _parameters;
    std::shared_ptr<AudioMixerGroup> _output;
};

}  // namespace engine
