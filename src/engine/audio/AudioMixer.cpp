/*
 * Turns a graph of mixer groups into linear gains. EffectiveGain multiplies a group's fader and
 * parameter level with those of the groups it feeds: up the parents to the master, then into the
 * group its mixer outputs to. Exposed parameters are stored by name in decibels, and a change to
 * one makes Recompute refresh the cached _parameterDb of its group, which EffectiveGain reads. A
 * mixer owns its groups, and they point back to it weakly.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Deeper than any sane routing; stops a loop someone built by hand from hanging the frame.
constexpr int kMaxRoutingDepth = 64;
}  // namespace

// With no parameters, a group at −6 dB under a master at −6 dB gives about 0.501 · 0.501 = 0.251.
float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    const AudioMixerGroup* g = this;
    for (int depth = 0; g && depth < kMaxRoutingDepth; ++depth) {
        gain *= AudioMixer::DbToGain(g->_volumeDb) * AudioMixer::DbToGain(g->_parameterDb);
        if (gain == 0.0f) return 0.0f;
        if (g->_parent) {
            g = g->_parent.get();
        } else {
            // A master has no parent, so the walk goes on at its mixer's output; an expired mixer
            // or an unset output ends it.
            auto mixer = g->_mixer.lock();
            g = mixer ? mixer->output().get() : nullptr;
        }
    }
    return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->_name = std::move(name);
    auto master = std::make_shared<AudioMixerGroup>();
    master->_name = "Master";
    // The mixer owns this group, so a strong link back would keep both alive for good.
    master->_mixer = mixer;
    // Must stay first in the list, since master() returns the front.
    mixer->_groups.push_back(std::move(master));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    if (!parent || parent->audioMixer().get() != this) parent = master();
    auto group = std::make_shared<AudioMixerGroup>();
    group->_name = std::move(name);
    group->_mixer = weak_from_this();
    group->_parent = std::move(parent);
    _groups.push_back(group);
    return group;
}

// Searches in creation order, so of two groups with the same name the older is found.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : _groups)
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    // Walk from the proposed target: reaching this mixer again would be a loop.
    for (auto g = group; g;) {
        auto m = g->audioMixer();
        if (m.get() == this) {
            Log::Error("AudioMixer " + _name + ": refusing an output that routes back into itself");
            return false;
        }
        // Takes the same steps as EffectiveGain. A null group skips the walk and clears the
        // output.
        g = g->parent() ? g->parent() : (m ? m->output() : nullptr);
    }
    _output = std::move(group);
    return true;
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::shared_ptr<AudioMixerGroup>& group,
                                 float initialDb) {
    if (!group || group->audioMixer().get() != this) {
        Log::Error("AudioMixer " + _name + ": parameter " + name + " needs a group of this mixer");
        return false;
    }
    // Clamped before it becomes the initial value too, so a parameter exposed at 30 goes back to
    // 20 in ClearFloat.
    initialDb = std::clamp(initialDb, kSilentDb, kMaxDb);
    _parameters[name] = Parameter{group, initialDb, initialDb};
    Recompute(*group);
    return true;
}

bool AudioMixer::SetFloat(const std::string& name, float valueDb) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        Log::Warning("AudioMixer " + _name + ": no exposed parameter \"" + name + "\"");
        return false;
    }
    // Clamp lets NaN through, and it would then spoil the group's sum.
    if (std::isnan(valueDb)) return false;
    it->second.value = std::clamp(valueDb, kSilentDb, kMaxDb);
    Recompute(*it->second.group);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& valueDb) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    valueDb = it->second.value;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    it->second.value = it->second.initial;
    Recompute(*it->second.group);
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    for (const auto& [name, p] : _parameters) names.push_back(name);
    return names;
}

// Adds up the parameters on this group: −10 and +4 give −6. One at the floor silences the group
// outright, or a second at +20 would lift the sum to an audible −60.
void AudioMixer::Recompute(AudioMixerGroup& group) {
    float db = 0.0f;
    for (const auto& [name, p] : _parameters) {
        if (p.group.get() != &group) continue;
        if (p.value <= kSilentDb) {
            db = kSilentDb;
            break;
        }
        db += p.value;
    }
    // Two parameters at −50 sum to −100, which is stored as −80.
    group._parameterDb = std::max(db, kSilentDb);
}

float AudioMixer::DbToGain(float db) {
    if (!(db > kSilentDb)) return 0.0f;  // also NaN
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Zero, negative and NaN gains all fail this test, so log10 sees positive input.
    if (!(gain > 0.0f)) return kSilentDb;
    return std::max(kSilentDb, 20.0f * std::log10(gain));
}

}  // namespace engine
