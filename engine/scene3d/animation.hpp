// Animation clips as data: tracks of timed keys that an animation player samples and applies. A track is
// addressed by a path relative to the player's root node, "Armature/Skeleton3D:Hips" for a bone or
// "Lamp:clock" for a value. Clips are shared and mutable: every player that holds one sees an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {

enum class TrackType { POSITION, ROTATION, SCALE, VALUE };
enum class LoopMode { NONE, LINEAR };
// NEAREST holds each key until the next one.
enum class Interpolation { NEAREST, LINEAR };

// A key's value: a vector on position and scale tracks, a rotation on rotation tracks, any value on value
// tracks.
using KeyValue = std::variant<Vector3, Quat, Variant>;

// The node part and the sub-name of a track path: "A/Skeleton3D:Hips" gives "A/Skeleton3D" and "Hips".
struct TrackPath {
    std::string node;
    std::string subname;
};
TrackPath split_track_path(std::string_view path);

class Animation {
public:
    Animation() = default;
    // A deep copy: the tracks, keys and metadata are the copy's own.
    std::shared_ptr<Animation> duplicate() const { return std::make_shared<Animation>(*this); }

    double length() const { return length_; }
    void set_length(double seconds);
    LoopMode loop_mode() const { return loop_mode_; }
    void set_loop_mode(LoopMode mode);

    // ---- tracks ----
    // Appends a track and returns its index.
    int add_track(TrackType type, std::string path);
    void remove_track(int track);
    int track_count() const { return static_cast<int>(tracks_.size()); }
    // Out-of-range tracks and keys read as empty (VALUE, "", no keys) and ignore writes.
    TrackType track_type(int track) const;
    const std::string& track_path(int track) const;
    void set_track_path(int track, std::string path);
    // The first track of this type and path; -1 when there is none.
    int find_track(std::string_view path, TrackType type) const;
    Interpolation track_interpolation(int track) const;
    void set_track_interpolation(int track, Interpolation interpolation);

    // ---- keys (kept sorted by time; keys may share a time) ----
    int key_count(int track) const;
    double key_time(int track, int key) const;
    // Moves a key in time and sorts the track again; returns the key's new index (-1 when out of range).
    int set_key_time(int track, int key, double time);
    KeyValue key_value(int track, int key) const;
    // False (and nothing changes) when the value is of the wrong kind for the track.
    bool set_key_value(int track, int key, KeyValue value);
    // Adds a key, or replaces the value of a key at exactly that time; returns its index, -1 when the value
    // is of the wrong kind.
    int insert_key(int track, double time, KeyValue value);
    void remove_key(int track, int key);

    // ---- sampling ----
    // The track's value at time: linear between keys (slerp for rotations), held before the first key and
    // after the last. A looping clip interpolates from its last key round to its first. An empty track
    // gives the identity (zero position, no rotation, unit scale, null value).
    KeyValue sample(int track, double time) const;
    Vector3 sample_position(int track, double time) const;
    Quat sample_rotation(int track, double time) const;
    Vector3 sample_scale(int track, double time) const;
    Variant sample_value(int track, double time) const;

    // ---- metadata ----
    void set_meta(const std::string& key, Variant value) { meta_.set(key, std::move(value)); }
    Variant meta(std::string_view key, Variant fallback = Variant()) const;
    bool has_meta(std::string_view key) const { return meta_.has(std::string(key)); }
    void remove_meta(std::string_view key) { meta_.erase(std::string(key)); }

    // An untouched copy of the clip kept beside it, for code that edits the clip in place (pinning its
    // root travel) but still needs the original; null until set. duplicate() shares the same copy.
    const std::shared_ptr<const Animation>& source_copy() const { return source_copy_; }
    void set_source_copy(std::shared_ptr<const Animation> copy) { source_copy_ = std::move(copy); }

    // Rises with every edit, so that players cache what a clip's paths resolve to.
    uint64_t revision() const { return revision_; }

private:
    struct Key {
        double time;
        KeyValue value;
    };
    struct Track {
        TrackType type;
        std::string path;
        Interpolation interpolation = Interpolation::LINEAR;
        std::vector<Key> keys;
    };

    const Track* track_at(int track) const;
    Track* track_at(int track);
    void touch() { ++revision_; }

    std::vector<Track> tracks_;
    double length_ = 1.0;
    LoopMode loop_mode_ = LoopMode::NONE;
    Dictionary meta_;
    std::shared_ptr<const Animation> source_copy_;
    uint64_t revision_ = 1;
};

// Interpolates two values of one kind: vectors, reals and colours linearly, rotations by slerp; any other
// value (text, ints, mixed kinds) holds the first until t reaches 1.
KeyValue interpolate_key_values(const KeyValue& a, const KeyValue& b, float t);

}  // namespace engine
