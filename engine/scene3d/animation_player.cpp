// Index: ---- libraries and clips ---- ---- playing ---- ---- binding tracks to targets ---- ---- applying
// ----
#include "engine/scene3d/animation_player.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace engine {

// One thing that tracks write to, such as a bone's position or a node's property. Tracks of
// different clips that drive the same thing share one Target, which is how a crossfade adds them
// up. The node is held weakly because it may be freed between frames.
struct AnimationPlayer::Target {
    enum class Kind { BONE, NODE_TRANSFORM, NODE_PROPERTY, BLEND_SHAPE, CAPABILITY };

    Kind kind;
    Weak<Node> node;
    int bone = -1;  // BONE; the blend shape for BLEND_SHAPE
    TrackType type;
    std::string property;

    // The blend of this pass.
    uint64_t pass = 0;
    double weight = 0;
    Vector3 vector{0.0f};
    Quat rotation{1, 0, 0, 0};
    double real = 0;
    bool all_real = true;
    Variant value;
    double heaviest = -1;
};

// A clip's tracks resolved to indexes into targets_, valid for one revision of the clip and one
// setting of bones. The indexes hold because targets_ only grows until it is cleared, and it is
// cleared together with bindings_.
struct AnimationPlayer::Binding {
    const Animation* clip;
    uint64_t revision;
    bool bones;                // bone tracks were bound (else they all read -1)
    // (track, target) of each track that found its target, in track order: the frame walks only these.
    std::vector<std::pair<int, int>> bound;
};

AnimationPlayer::AnimationPlayer(std::string name) : Node(std::move(name)) {}

// Defined here because destroying the vectors of Target and Binding needs both types complete, and
// the header only declares them.
AnimationPlayer::~AnimationPlayer() = default;

// ---- libraries and clips ----

namespace {

template <typename List>
auto library_position(List& libraries, std::string_view name) {
    return std::lower_bound(libraries.begin(), libraries.end(), name,
                            [](const auto& entry, std::string_view n) { return entry.first < n; });
}

// Unlike a clip name, a library name may be empty: that is the default library. A '/' would make
// split_name cut in the wrong place.
bool is_valid_library_name(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find(':') == std::string_view::npos;
}

}  // namespace

bool AnimationPlayer::add_animation_library(const std::string& name,
                                            std::shared_ptr<AnimationLibrary> library) {
    if (!library || !is_valid_library_name(name)) return false;
    auto at = library_position(libraries_, name);
    if (at != libraries_.end() && at->first == name) return false;
    libraries_.emplace(at, name, std::move(library));
    return true;
}

bool AnimationPlayer::replace_animation_library(const std::string& name,
                                                std::shared_ptr<AnimationLibrary> library) {
    if (!library || !is_valid_library_name(name)) return false;
    auto at = library_position(libraries_, name);
    if (at != libraries_.end() && at->first == name) {
        at->second = std::move(library);
    } else {
        libraries_.emplace(at, name, std::move(library));
    }
    return true;
}

// A clip of this library that is playing or fading carries on, since its Playback shares ownership
// of the clip.
bool AnimationPlayer::remove_animation_library(std::string_view name) {
    auto at = library_position(libraries_, name);
    if (at == libraries_.end() || at->first != name) return false;
    libraries_.erase(at);
    return true;
}

std::shared_ptr<AnimationLibrary> AnimationPlayer::animation_library(std::string_view name) const {
    auto at = library_position(libraries_, name);
    return at != libraries_.end() && at->first == name ? at->second : nullptr;
}

std::vector<std::string> AnimationPlayer::animation_library_list() const {
    std::vector<std::string> names;
    for (const auto& entry : libraries_) names.push_back(entry.first);
    return names;
}

std::optional<std::string> AnimationPlayer::find_animation_library(const Animation* clip) const {
    for (const auto& [name, library] : libraries_) {
        // An empty result can only mean not found, because libraries refuse empty clip names.
        if (!library->find_animation(clip).empty()) return name;
    }
    return std::nullopt;
}

std::string AnimationPlayer::find_animation(const Animation* clip) const {
    for (const auto& [name, library] : libraries_) {
        const std::string found = library->find_animation(clip);
        if (!found.empty()) return name.empty() ? found : name + "/" + found;
    }
    return "";
}

// Cuts at the first slash: "arena/kick" gives "arena" and "kick", while plain "kick" gives "" and
// "kick". Both views point into the caller's text and must not outlive it.
std::pair<std::string_view, std::string_view> AnimationPlayer::split_name(std::string_view name) {
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) return {std::string_view(), name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

std::shared_ptr<Animation> AnimationPlayer::animation(std::string_view name) const {
    const auto [library, clip] = split_name(name);
    const std::shared_ptr<AnimationLibrary> held = animation_library(library);
    return held ? held->animation(clip) : nullptr;
}

std::vector<std::string> AnimationPlayer::animation_list() const {
    std::vector<std::string> names;
    for (const auto& [library, held] : libraries_) {
        for (const std::string& clip : held->animation_list()) {
            names.push_back(library.empty() ? clip : library + "/" + clip);
        }
    }
    // Sorted libraries do not make sorted full names: the default library comes first, so its
    // "walk" would stand before "arena/kick".
    std::sort(names.begin(), names.end());
    return names;
}

// ---- playing ----

void AnimationPlayer::play(std::string_view name, double custom_blend, double custom_speed, bool from_end) {
    const std::string full = name.empty() ? current_.name : std::string(name);
    std::shared_ptr<Animation> clip = animation(full);
    if (!clip) {
        log_warn("[anim] player '{}' has no clip '{}'", this->name(), full);
        return;
    }
    // Both must match: a clip replaced under the same name, or the same clip under another name,
    // counts as a change.
    const bool same = clip == current_.clip && full == current_.name;
    if (same && playing_) {
        current_.speed = custom_speed;
        return;
    }
    // A paused clip carries on where it was; a finished or stopped one starts again.
    const bool resume = same && current_.position > 0.0 && current_.position < clip->length();
    const double blend = custom_blend < 0.0 ? default_blend_time : custom_blend;
    if (blend > 0.0 && playing_ && current_.clip && !same) {
        // The clip being left starts its fade at the weight it has now, which is what older fades
        // leave over. If one older fade began at 1.0 and is 0.1 s into 0.4 s, it still weighs
        // 0.75, so this one starts at 0.25 and the pose does not jump.
        double faded = 0.0;
        for (const Fade& fade : fades_) faded += fade.start_weight * (1.0 - fade.elapsed / fade.seconds);
        fades_.push_back(Fade{current_, std::clamp(1.0 - faded, 0.0, 1.0), 0.0, blend});
    } else if (!resume) {
        fades_.clear();
    }
    // When resuming, the position is kept and from_end has no effect: a 1.0 s clip paused at 0.4
    // goes on from 0.4, one that finished at 1.0 starts over.
    if (!resume) {
        current_.clip = clip;
        current_.name = full;
        current_.position = from_end ? clip->length() : 0.0;
    }
    current_.speed = custom_speed;
    playing_ = true;
    // Paths resolve again: the scene may have changed since the clip last played.
    bindings_.clear();
    targets_.clear();
}

void AnimationPlayer::pause() {
    playing_ = false;
}

void AnimationPlayer::stop(bool keep_position) {
    playing_ = false;
    fades_.clear();
    if (!keep_position) current_.position = 0.0;
}

void AnimationPlayer::seek(double seconds, bool update) {
    if (!current_.clip) return;
    const double length = current_.clip->length();
    if (current_.clip->loop_mode() == LoopMode::LINEAR && length > 0.0) {
        // fmod keeps the sign of its first argument, so -0.25 in a 1.0 s loop stays -0.25 and
        // needs the length added to give 0.75. Seeking to exactly the length lands on 0.
        seconds = std::fmod(seconds, length);
        if (seconds < 0.0) seconds += length;
    } else {
        seconds = std::clamp(seconds, 0.0, length);
    }
    current_.position = seconds;
    if (update) apply();
}

// Moves one clip by delta times its own speed; the callers have already applied speed_scale. A
// looping clip wraps and reports no end, but one of zero length is handled as not looping, which
// avoids fmod by zero.
void AnimationPlayer::move_playback(Playback& playback, double delta, bool& reached_end) {
    reached_end = false;
    const double length = playback.clip->length();
    const double step = delta * playback.speed;
    playback.position += step;
    if (playback.clip->loop_mode() == LoopMode::LINEAR && length > 0.0) {
        playback.position = std::fmod(playback.position, length);
        if (playback.position < 0.0) playback.position += length;
        return;
    }
    // The direction is tested too, so a step of zero at either end does not count as finishing.
    // From 0.95 a step of 0.1 passes a length of 1.0: the position is held at 1.0 and the end
    // reported.
    if (step > 0.0 && playback.position >= length) {
        playback.position = length;
        reached_end = true;
    } else if (step < 0.0 && playback.position <= 0.0) {
        playback.position = 0.0;
        reached_end = true;
    }
}

void AnimationPlayer::advance(double delta) {
    if (!playing_ || !current_.clip) return;
    bool ignored = false;
    for (Fade& fade : fades_) {
        // Fade time runs on plain delta, so speed_scale changes how fast the fading clips play but
        // not how long the blend takes.
        fade.elapsed += delta;
        move_playback(fade.playback, delta * speed_scale, ignored);
    }
    fades_.erase(
        std::remove_if(fades_.begin(), fades_.end(), [](const Fade& f) { return f.elapsed >= f.seconds; }),
        fades_.end());
    bool finished = false;
    move_playback(current_, delta * speed_scale, finished);
    apply();
    // The last pose has been applied by now. playing_ is cleared before the signal, so a handler
    // that calls play() is not undone here.
    if (finished) {
        playing_ = false;
        fades_.clear();
        animation_finished.emit(current_.name);
    }
}

void AnimationPlayer::enter_tree() {
    hook_ = tree()->add_stage_hook(
        FrameStage::ANIMATION, [this](double delta, double) { advance(delta); }, stage_order::ANIMATION_PLAYERS, this);
}

// The hook captures this, so it must go when the player leaves the tree. Zero marks that none is
// held, so a second call removes nothing.
void AnimationPlayer::exit_tree() {
    if (hook_ != 0 && tree() != nullptr) tree()->remove_stage_hook(hook_);
    hook_ = 0;
}

// ---- binding tracks to targets ----

int AnimationPlayer::target_for(Node* node, int bone, TrackType type, const std::string& property) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        const Target& t = targets_[i];
        if (t.node.get() == node && t.bone == bone && t.type == type && t.property == property)
            return static_cast<int>(i);
    }
    Target target;
    target.node = Weak<Node>(node);
    target.bone = bone;
    target.type = type;
    target.property = property;
    // The order decides: a "blend_shapes/" path is a blend shape even on a node that implements
    // AnimatedProperties.
    if (type != TrackType::VALUE) {
        target.kind = bone >= 0 ? Target::Kind::BONE : Target::Kind::NODE_TRANSFORM;
    } else if (property.rfind("blend_shapes/", 0) == 0) {
        target.kind = Target::Kind::BLEND_SHAPE;
    } else if (dynamic_cast<AnimatedProperties*>(node) != nullptr) {
        target.kind = Target::Kind::CAPABILITY;
    } else {
        target.kind = Target::Kind::NODE_PROPERTY;
    }
    targets_.push_back(std::move(target));
    return static_cast<int>(targets_.size()) - 1;
}

// Returns the cached binding, or resolves the clip anew after an edit or a change of bones. The
// reference lasts only until the next call, which may move or erase entries of bindings_.
const AnimationPlayer::Binding& AnimationPlayer::binding_for(const Animation& clip, bool bones) {
    for (Binding& b : bindings_) {
        if (b.clip == &clip && b.revision == clip.revision() && b.bones == bones) return b;
    }
    bindings_.erase(
        std::remove_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.clip == &clip; }),
        bindings_.end());
    Binding binding{&clip, clip.revision(), bones, {}};
    Node* root = get_node(root_node);
    for (int t = 0; t < clip.track_count(); ++t) {
        int target = -1;
        const TrackType type = clip.track_type(t);
        // A transform track with a subname poses a bone (or finds nothing).
        if (!bones && type != TrackType::VALUE) {
            const std::string& full = clip.track_path(t);
            const size_t colon = full.find(':');
            if (colon != std::string::npos && colon + 1 < full.size()) continue;
        }
        const TrackPath path = split_track_path(clip.track_path(t));
        Node* node = root != nullptr ? (path.node.empty() ? root : root->get_node(path.node)) : nullptr;
        if (node != nullptr) {
            if (type == TrackType::VALUE) {
                if (!path.subname.empty()) target = target_for(node, -1, type, path.subname);
            } else if (!path.subname.empty()) {
                auto* skeleton = dynamic_cast<Skeleton3D*>(node);
                const int bone = skeleton != nullptr ? skeleton->find_bone(path.subname) : -1;
                if (bone >= 0) target = target_for(node, bone, type, "");
            } else if (dynamic_cast<Node3D*>(node) != nullptr) {
                target = target_for(node, -1, type, "");
            }
        }
        if (target >= 0) binding.bound.emplace_back(t, target);
    }
    bindings_.push_back(std::move(binding));
    return bindings_.back();
}

// ---- applying ----

namespace {

void set_node_property(Node& node, const std::string& property, const Variant& value) {
    auto* n3 = dynamic_cast<Node3D*>(&node);
    if (n3 == nullptr) return;
    if (property == "position") {
        n3->set_position(value.to_vector3());
    } else if (property == "rotation") {
        n3->set_rotation(value.to_vector3());
    } else if (property == "scale") {
        n3->set_scale(value.to_vector3());
    } else if (property == "visible") {
        n3->set_visible(value.to_bool());
    }
}

}  // namespace

// Works in two steps: the samples of all layers are gathered in the targets, then each touched
// target is written once. Writing while sampling would let a later clip overwrite an earlier one.
void AnimationPlayer::apply() {
    if (!current_.clip) return;
    // One counter serves all players. It is raised before use, so no pass gets the 0 that a new
    // target carries, and a new target is reset on first use.
    static uint64_t passes = 0;
    const uint64_t pass = ++passes;

    double faded = 0.0;
    std::vector<std::pair<const Playback*, double>>& layers = layers_;
    layers.clear();
    for (const Fade& fade : fades_) {
        const double w = fade.start_weight * (1.0 - fade.elapsed / fade.seconds);
        if (w > 0.0) layers.emplace_back(&fade.playback, w);
        faded += std::max(0.0, w);
    }
    // The current clip gets what the fades leave: beside one fade at 0.75 it weighs 0.25. The
    // layers point into fades_ and current_, so neither may change until sampling is done.
    layers.emplace_back(&current_, std::clamp(1.0 - faded, 0.0, 1.0));

    std::vector<int>& touched = touched_;
    touched.clear();
    bool stale = false;
    // Nobody sees a pose in an unwatched tree.
    const bool bones = tree() == nullptr || !tree()->is_unwatched();
    for (const auto& [playback, weight] : layers) {
        if (weight <= 0.0) continue;
        const Animation& clip = *playback->clip;
        // This call may add targets and so move targets_; references into it are taken only
        // afterwards.
        const Binding& binding = binding_for(clip, bones);
        for (const auto& [track, index] : binding.bound) {
            Target& t = targets_[static_cast<size_t>(index)];
            if (t.pass != pass) {
                t.pass = pass;
                t.weight = 0;
                t.vector = Vector3(0.0f);
                t.rotation = Quat(1, 0, 0, 0);
                t.real = 0;
                t.all_real = true;
                t.value = Variant();
                t.heaviest = -1;
                touched.push_back(index);
            }
            const KeyValue v = clip.sample(track, playback->position);
            const auto w = static_cast<float>(weight);
            if (const auto* vec = std::get_if<Vector3>(&v)) {
                t.vector += *vec * w;
            } else if (const auto* q = std::get_if<Quat>(&v)) {
                Quat sample = *q;
                // A running average: the first sample is taken whole, each later one pulls by its
                // share of the weight so far. Weights 0.5, 0.25 and 0.25 give shares of 1, 1/3 and
                // 1/4.
                t.rotation = t.weight == 0 ? sample
                                           : slerp(t.rotation, sample,
                                                   static_cast<float>(weight / (t.weight + weight)));
            } else if (const auto* value = std::get_if<Variant>(&v)) {
                t.all_real = t.all_real && value->is_real();
                if (value->is_real()) t.real += value->to_real() * weight;
                // The comparison is strict, so on a tie the earlier layer's value stays; fades
                // come before the current clip.
                if (weight > t.heaviest) {
                    t.heaviest = weight;
                    t.value = *value;
                }
            }
            t.weight += weight;
        }
    }

    for (int index : touched) {
        Target& t = targets_[static_cast<size_t>(index)];
        Node* node = t.node.get();
        if (node == nullptr) {
            // The caches are cleared only after the loop, which still walks targets_. The next
            // pass then resolves the paths again and can find a new node at the same path.
            stale = true;
            continue;
        }
        const double w = t.weight;
        switch (t.kind) {
            case Target::Kind::BONE: {
                auto* skeleton = static_cast<Skeleton3D*>(node);
                // A bone some blended clips leave alone blends against its rest.
                const Transform3D rest = skeleton->bone_rest(t.bone);
                // The sum is not divided by its weight; the rest fills the gap up to 1. If only a
                // clip of weight 0.75 moves the bone to 2.0 and the rest is 1.0, the result is 1.5
                // + 0.25 = 1.75.
                const auto rest_share = static_cast<float>(std::max(0.0, 1.0 - w));
                if (t.type == TrackType::POSITION) {
                    skeleton->set_bone_pose_position(t.bone, t.vector + rest.origin * rest_share);
                } else if (t.type == TrackType::SCALE) {
                    skeleton->set_bone_pose_scale(t.bone, t.vector + basis_scale(rest.basis) * rest_share);
                } else {
                    const Quat rest_rotation = glm::normalize(quat_from_basis(rest.basis));
                    skeleton->set_bone_pose_rotation(
                        t.bone, glm::normalize(slerp(t.rotation, rest_rotation, rest_share)));
                }
                break;
            }
            case Target::Kind::NODE_TRANSFORM: {
                auto* n3 = static_cast<Node3D*>(node);
                // No rest is used for a node, so the sum is scaled back to full weight instead.
                // One clip at weight 0.25 with x = 4.0 sums to 1.0, and the share of 4 restores
                // 4.0.
                const float share = w > 0.0 ? static_cast<float>(1.0 / w) : 1.0f;
                if (t.type == TrackType::POSITION) {
                    n3->set_position(t.vector * share);
                } else if (t.type == TrackType::SCALE) {
                    n3->set_scale(t.vector * share);
                } else {
                    n3->set_quaternion(glm::normalize(t.rotation));
                }
                break;
            }
            case Target::Kind::NODE_PROPERTY:
            case Target::Kind::CAPABILITY:
            case Target::Kind::BLEND_SHAPE: {
                // Numbers are averaged by weight, so 1.0 at 0.75 and 0.0 at 0.25 give 0.75. A
                // single value that is not real makes the heaviest layer's value stand for all.
                const Variant value = t.all_real && w > 0.0 ? Variant(t.real / w) : t.value;
                if (t.kind == Target::Kind::CAPABILITY) {
                    dynamic_cast<AnimatedProperties*>(node)->set_animated_property(t.property, value);
                } else if (t.kind == Target::Kind::BLEND_SHAPE) {
                    if (auto* mesh = dynamic_cast<MeshInstance3D*>(node)) {
                        // 13 is the length of "blend_shapes/", the prefix target_for tested. The
                        // name is looked up at each write.
                        const int shape = mesh->find_blend_shape_by_name(t.property.substr(13));
                        mesh->set_blend_shape_value(shape, static_cast<float>(value.to_real()));
                    }
                } else {
                    set_node_property(*node, t.property, value);
                }
                break;
            }
        }
    }
    if (stale) {
        bindings_.clear();
        targets_.clear();
    }
}

}  // namespace engine
