// AnimationPlayer: plays clips from named libraries onto the nodes and bones under its root node (its
// parent unless set). A clip is named "name" in the default library "" and "lib/name" in library "lib".
//
// Players advance in the tree's animation stage, after process and before the bone-modifier stage, with the
// scaled game delta. Tracks address "path/to/Skeleton3D:Bone" (bone pose), "path/to/Node" (a Node3D's
// transform), or, on value tracks, "path/to/Node:property": a Node3D's "position", "rotation", "scale" or
// "visible", a mesh's "blend_shapes/Name", or any property of a node that implements AnimatedProperties.
//
// A crossfade blends from the pose the clips being left would show (they keep playing while they fade)
// to the new clip's, linearly over the blend time. A bone that only some of the blended clips move blends
// against its rest.
//
// In a tree nobody watches (SceneTree::is_unwatched) bone tracks are neither bound, sampled nor written:
// the clips' time, their other tracks and animation_finished run as they would anywhere else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/animation_library.hpp"

namespace engine {

// Capability: a node whose own properties value tracks may set by name.
class AnimatedProperties {
public:
    virtual ~AnimatedProperties() = default;
    // False when the node has no such property or the value does not fit it.
    virtual bool set_animated_property(std::string_view property, const Variant& value) = 0;
};

class AnimationPlayer : public Node {
public:
    const char* type_name() const override { return "AnimationPlayer"; }
    explicit AnimationPlayer(std::string name = "AnimationPlayer");
    ~AnimationPlayer() override;

    // ---- libraries ----
    // False when the name holds '/' or ':', is taken, or the library is null.
    bool add_animation_library(const std::string& name, std::shared_ptr<AnimationLibrary> library);
    // Puts the library under the name whether or not the name is taken.
    bool replace_animation_library(const std::string& name, std::shared_ptr<AnimationLibrary> library);
    bool remove_animation_library(std::string_view name);
    bool has_animation_library(std::string_view name) const { return animation_library(name) != nullptr; }
    std::shared_ptr<AnimationLibrary> animation_library(std::string_view name) const;
    // Library names in ascending byte order.
    std::vector<std::string> animation_library_list() const;
    // The library that holds the clip ("" is the default one); empty optional when none does.
    std::optional<std::string> find_animation_library(const Animation* clip) const;
    // The full name ("lib/name") the clip is played under; empty when it is not here.
    std::string find_animation(const Animation* clip) const;

    // ---- clips ----
    bool has_animation(std::string_view name) const { return animation(name) != nullptr; }
    std::shared_ptr<Animation> animation(std::string_view name) const;
    // Every full name, in ascending byte order (capitals first).
    std::vector<std::string> animation_list() const;

    // ---- playing ----
    // Plays the clip (the assigned one when name is empty). A custom blend below 0 uses default_blend_time;
    // custom_speed multiplies speed_scale, and a negative product plays backward; from_end starts at the end.
    // Playing the clip already playing only changes its speed.
    void play(std::string_view name = "", double custom_blend = -1.0, double custom_speed = 1.0,
              bool from_end = false);
    void play_backwards(std::string_view name = "", double custom_blend = -1.0) {
        play(name, custom_blend, -1.0, true);
    }
    // Keeps the position; play() with no name carries on from it.
    void pause();
    // Stops and rewinds to the start (or keeps the position with keep_position); blends are dropped.
    void stop(bool keep_position = false);
    bool is_playing() const { return playing_; }
    // The clip playing now; empty when nothing plays.
    std::string current_animation() const { return playing_ ? current_.name : std::string(); }
    // The clip last played, paused or finished.
    const std::string& assigned_animation() const { return current_.name; }
    double current_animation_position() const { return current_.position; }
    double current_animation_length() const { return current_.clip ? current_.clip->length() : 0.0; }
    // Jumps within the assigned clip; with update the pose is applied at once instead of at the next step.
    void seek(double seconds, bool update = false);
    // Moves playback on by delta seconds (what the animation stage does each frame) and applies the pose.
    void advance(double delta);

    double speed_scale = 1.0;  // negative plays backward
    double default_blend_time = 0.0;
    // The node track paths start from, relative to this player.
    std::string root_node = "..";

    // A non-looping clip reached its end (or its start when playing backward); carries its full name.
    Signal<std::string> animation_finished;

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    struct Playback {
        std::shared_ptr<Animation> clip;
        std::string name;
        double position = 0.0;
        double speed = 1.0;  // the custom speed; speed_scale multiplies it
    };
    struct Fade {
        Playback playback;
        double start_weight;
        double elapsed;
        double seconds;
    };
    struct Target;
    struct Binding;

    // "lib/name" or "name" -> (library, clip name).
    static std::pair<std::string_view, std::string_view> split_name(std::string_view name);
    static void move_playback(Playback& playback, double delta, bool& reached_end);
    const Binding& binding_for(const Animation& clip, bool bones);
    int target_for(Node* node, int bone, TrackType type, const std::string& property);
    void apply();

    std::vector<std::pair<std::string, std::shared_ptr<AnimationLibrary>>> libraries_;  // sorted by name
    Playback current_;
    std::vector<Fade> fades_;
    bool playing_ = false;
    HookId hook_ = 0;

    std::vector<Target> targets_;
    std::vector<Binding> bindings_;
    std::vector<std::pair<const Playback*, double>> layers_;  // scratch of apply(), kept between frames
    std::vector<int> touched_;
};

}  // namespace engine
