/*
 * Stores an animation as tracks of keys sorted by time and samples a track at a given moment.
 * Editing methods keep the order and the value type of each track, and call touch() once something
 * has changed; a bad index or an unfitting value returns early without it. Sampling finds the keys
 * on either side of the time by binary search, across the loop seam if need be, and blends them
 * according to the type they hold. Bad indices give neutral results instead of errors.
 */
#include "engine/scene3d/animation.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Both insert_key and set_key_value refuse what fails here, so the keys of one track hold the same
// alternative and can be blended with each other.
bool fits(TrackType type, const KeyValue& value) {
    switch (type) {
        case TrackType::POSITION:
        case TrackType::SCALE:
            return std::holds_alternative<Vector3>(value);
        case TrackType::ROTATION:
            return std::holds_alternative<Quat>(value);
        case TrackType::VALUE:
            return std::holds_alternative<Variant>(value);
    }
    return false;
}

// The value that changes nothing, for tracks without keys: no offset, no turn, scale one. The
// quaternion's arguments start with w.
KeyValue identity(TrackType type) {
    switch (type) {
        case TrackType::POSITION:
            return Vector3(0.0f);
        case TrackType::ROTATION:
            return Quat(1, 0, 0, 0);
        case TrackType::SCALE:
            return Vector3(1.0f);
        case TrackType::VALUE:
            break;
    }
    return Variant();
}

Variant interpolate_variants(const Variant& a, const Variant& b, float t) {
    if (a.type() == b.type()) {
        switch (a.type()) {
            case VariantType::REAL:
                return a.to_real() + (b.to_real() - a.to_real()) * static_cast<double>(t);
            case VariantType::VECTOR2:
                return a.to_vector2() + (b.to_vector2() - a.to_vector2()) * t;
            case VariantType::VECTOR3:
                return a.to_vector3() + (b.to_vector3() - a.to_vector3()) * t;
            case VariantType::COLOR: {
                const Color x = a.to_color(), y = b.to_color();
                return Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                             x.a + (y.a - x.a) * t};
            }
            // Types without a blend, integers among them, fall through to the step below: a holds
            // until t reaches 1.
            default:
                break;
        }
    }
    return t < 1.0f ? a : b;
}

const std::string EMPTY_PATH;

// The sampled value when the track holds values of T, else `fallback`.
template <typename T>
T value_or(const KeyValue& value, T fallback) {
    const auto* held = std::get_if<T>(&value);
    return held != nullptr ? *held : fallback;
}

}  // namespace

// Splits at the first colon only: "Arm:position:x" gives "Arm" and "position:x". Without a colon
// the whole path is the first part.
TrackPath split_track_path(std::string_view path) {
    const size_t colon = path.find(':');
    if (colon == std::string_view::npos) return {std::string(path), ""};
    return {std::string(path.substr(0, colon)), std::string(path.substr(colon + 1))};
}

KeyValue interpolate_key_values(const KeyValue& a, const KeyValue& b, float t) {
    // Different alternatives cannot be blended, and the std::get calls below would throw on them.
    if (a.index() != b.index()) return t < 1.0f ? a : b;
    if (const auto* va = std::get_if<Vector3>(&a)) return *va + (std::get<Vector3>(b) - *va) * t;
    if (const auto* qa = std::get_if<Quat>(&a)) return slerp(*qa, std::get<Quat>(b), t);
    return interpolate_variants(std::get<Variant>(a), std::get<Variant>(b), t);
}

void Animation::set_length(double seconds) {
    length_ = std::max(0.0, seconds);
    touch();
}

void Animation::set_loop_mode(LoopMode mode) {
    loop_mode_ = mode;
    touch();
}

// The one range check for track indices. The pointer goes into tracks_, so it must not be kept
// across adding or removing a track.
const Animation::Track* Animation::track_at(int track) const {
    return track >= 0 && track < track_count() ? &tracks_[static_cast<size_t>(track)] : nullptr;
}

Animation::Track* Animation::track_at(int track) {
    return track >= 0 && track < track_count() ? &tracks_[static_cast<size_t>(track)] : nullptr;
}

int Animation::add_track(TrackType type, std::string path) {
    tracks_.push_back(Track{type, std::move(path), Interpolation::LINEAR, {}});
    touch();
    return track_count() - 1;
}

void Animation::remove_track(int track) {
    if (track_at(track) == nullptr) return;
    // Later tracks move down by one, so indices held from before no longer match.
    tracks_.erase(tracks_.begin() + track);
    touch();
}

TrackType Animation::track_type(int track) const {
    const Track* t = track_at(track);
    return t != nullptr ? t->type : TrackType::VALUE;
}

const std::string& Animation::track_path(int track) const {
    const Track* t = track_at(track);
    return t != nullptr ? t->path : EMPTY_PATH;
}

void Animation::set_track_path(int track, std::string path) {
    if (Track* t = track_at(track)) {
        t->path = std::move(path);
        touch();
    }
}

int Animation::find_track(std::string_view path, TrackType type) const {
    for (int i = 0; i < track_count(); ++i) {
        const Track& t = tracks_[static_cast<size_t>(i)];
        // Tracks of different types may share a path, so both must match; the first such track
        // wins.
        if (t.type == type && t.path == path) return i;
    }
    return -1;
}

Interpolation Animation::track_interpolation(int track) const {
    const Track* t = track_at(track);
    return t != nullptr ? t->interpolation : Interpolation::LINEAR;
}

void Animation::set_track_interpolation(int track, Interpolation interpolation) {
    if (Track* t = track_at(track)) {
        t->interpolation = interpolation;
        touch();
    }
}

int Animation::key_count(int track) const {
    const Track* t = track_at(track);
    return t != nullptr ? static_cast<int>(t->keys.size()) : 0;
}

double Animation::key_time(int track, int key) const {
    // key_count is 0 for an unknown track, so this check covers both indices and track_at below
    // cannot return null.
    if (key < 0 || key >= key_count(track)) return 0.0;
    return track_at(track)->keys[static_cast<size_t>(key)].time;
}

int Animation::set_key_time(int track, int key, double time) {
    if (key < 0 || key >= key_count(track)) return -1;
    std::vector<Key>& keys = track_at(track)->keys;
    // Taken out before the search so that the key does not count itself. With keys at 0, 1 and 2,
    // moving key 0 to time 1 leaves 1 and 2, puts it after the old 1 and returns index 1.
    Key moved = std::move(keys[static_cast<size_t>(key)]);
    keys.erase(keys.begin() + key);
    moved.time = time;
    // After the keys already at that time, so that keys re-timed one by one keep their order.
    auto at =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
    at = keys.insert(at, std::move(moved));
    touch();
    return static_cast<int>(at - keys.begin());
}

KeyValue Animation::key_value(int track, int key) const {
    // An unknown track counts as VALUE here, which yields an empty Variant.
    if (key < 0 || key >= key_count(track)) return identity(track_type(track));
    return track_at(track)->keys[static_cast<size_t>(key)].value;
}

bool Animation::set_key_value(int track, int key, KeyValue value) {
    if (key < 0 || key >= key_count(track)) return false;
    Track& t = *track_at(track);
    if (!fits(t.type, value)) return false;
    t.keys[static_cast<size_t>(key)].value = std::move(value);
    touch();
    return true;
}

int Animation::insert_key(int track, double time, KeyValue value) {
    Track* t = track_at(track);
    if (t == nullptr || !fits(t->type, value)) return -1;
    std::vector<Key>& keys = t->keys;
    auto at =
        std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, double t) { return k.time < t; });
    // An exact match in time replaces the value instead of adding a second key; set_key_time, in
    // contrast, can leave two keys at one time.
    if (at != keys.end() && at->time == time) {
        at->value = std::move(value);
    } else {
        at = keys.insert(at, Key{time, std::move(value)});
    }
    touch();
    return static_cast<int>(at - keys.begin());
}

void Animation::remove_key(int track, int key) {
    if (key < 0 || key >= key_count(track)) return;
    std::vector<Key>& keys = track_at(track)->keys;
    keys.erase(keys.begin() + key);
    touch();
}

KeyValue Animation::sample(int track, double time) const {
    const Track* t = track_at(track);
    if (t == nullptr) return Variant();
    const std::vector<Key>& keys = t->keys;
    if (keys.empty()) return identity(t->type);
    // Blending across the seam needs a positive length and two keys; a single key gives its own
    // value at any time.
    const bool wraps = loop_mode_ == LoopMode::LINEAR && length_ > 0 && keys.size() > 1;
    const bool nearest = t->interpolation == Interpolation::NEAREST;

    // The key at or before time, and the one after it.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](double x, const Key& k) { return x < k.time; });
    const Key* from = nullptr;
    const Key* to = nullptr;
    double from_time = 0, to_time = 0;
    if (after == keys.begin()) {
        // Before the first key a looping NEAREST track still holds the last key of the previous
        // round; without wrapping the first key applies.
        if (!wraps || nearest) return nearest && wraps ? keys.back().value : keys.front().value;
        from = &keys.back();
        // The last key is placed one round earlier. With length 2 and keys at 0.5 and 1.5, time
        // 0.25 lies between -0.5 and 0.5, so f is 0.75.
        from_time = keys.back().time - length_;
        to = &keys.front();
        to_time = keys.front().time;
    } else if (after == keys.end()) {
        if (!wraps || nearest) return keys.back().value;
        from = &keys.back();
        from_time = keys.back().time;
        to = &keys.front();
        // The first key is placed one round later: in the same example time 1.75 lies between 1.5
        // and 2.5, so f is 0.25.
        to_time = keys.front().time + length_;
    } else {
        from = &*(after - 1);
        from_time = from->time;
        // NEAREST holds the key at or before the time, even when the next one is closer.
        if (nearest) return from->value;
        to = &*after;
        to_time = to->time;
    }
    const double span = to_time - from_time;
    // Happens at the seam when the first key, one round later, falls on or before the last: keys
    // at 0 and 2 with length 2 give the first key's value at time 2.
    if (span <= 0) return to->value;
    // The time is not folded into the length here, so a time beyond the shifted first key is
    // clamped to that key's value.
    const float f = static_cast<float>(std::clamp((time - from_time) / span, 0.0, 1.0));
    return interpolate_key_values(from->value, to->value, f);
}

// A track of another type, or an unknown one, gives the neutral value here and in the three
// methods below, because value_or finds no matching alternative.
Vector3 Animation::sample_position(int track, double time) const {
    return value_or(sample(track, time), Vector3(0.0f));
}

Quat Animation::sample_rotation(int track, double time) const {
    return value_or(sample(track, time), Quat(1, 0, 0, 0));
}

Vector3 Animation::sample_scale(int track, double time) const {
    return value_or(sample(track, time), Vector3(1.0f));
}

Variant Animation::sample_value(int track, double time) const {
    return value_or(sample(track, time), Variant());
}

Variant Animation::meta(std::string_view key, Variant fallback) const {
    const Variant* found = meta_.find(std::string(key));
    // Returns a copy, so the result does not depend on the stored entry staying in place.
    return found != nullptr ? *found : fallback;
}

}  // namespace engine
