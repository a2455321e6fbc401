/*
 * Keeps shared clips in a vector sorted by name, so a lookup by name is a binary search and
 * listing needs no sort. Lookups and edits by name go through position_of, which gives either the
 * entry or the place where it belongs; inserting there is what keeps the order. Names and null
 * clips are checked before anything changes, so a refused call leaves the library as it was.
 */
#include "engine/scene3d/animation_library.hpp"

#include <algorithm>
#include <map>

namespace engine {

namespace {

// A template so that const and non-const callers get the matching iterator. The result may be
// end() or a neighbour with a greater name, so callers test for both.
template <typename List>
auto position_of(List& clips, std::string_view name) {
    return std::lower_bound(clips.begin(), clips.end(), name,
                            [](const auto& entry, std::string_view n) { return entry.first < n; });
}

}  // namespace

bool AnimationLibrary::is_valid_name(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

std::shared_ptr<AnimationLibrary> AnimationLibrary::duplicate() const {
    auto copy = std::make_shared<AnimationLibrary>();
    std::map<const Animation*, std::shared_ptr<Animation>> copies;
    copy->clips_.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) {
        // Keyed by the clip's address, so a clip's second name finds the twin already made.
        std::shared_ptr<Animation>& twin = copies[clip.get()];
        if (!twin) twin = clip->duplicate();
        copy->clips_.emplace_back(name, twin);
    }
    return copy;
}

bool AnimationLibrary::add_animation(const std::string& name, std::shared_ptr<Animation> clip) {
    if (!clip || !is_valid_name(name)) return false;
    auto at = position_of(clips_, name);
    if (at != clips_.end() && at->first == name) return false;
    clips_.emplace(at, name, std::move(clip));
    return true;
}

bool AnimationLibrary::replace_animation(const std::string& name, std::shared_ptr<Animation> clip) {
    if (!clip || !is_valid_name(name)) return false;
    auto at = position_of(clips_, name);
    if (at != clips_.end() && at->first == name) {
        at->second = std::move(clip);
    } else {
        clips_.emplace(at, name, std::move(clip));
    }
    return true;
}

bool AnimationLibrary::remove_animation(std::string_view name) {
    auto at = position_of(clips_, name);
    if (at == clips_.end() || at->first != name) return false;
    clips_.erase(at);
    return true;
}

bool AnimationLibrary::rename_animation(std::string_view name, const std::string& new_name) {
    // This reference keeps the clip alive once its old entry is erased. A clip's present name is
    // refused as the new one, since it is taken.
    std::shared_ptr<Animation> clip = animation(name);
    if (!clip || !is_valid_name(new_name) || has_animation(new_name)) return false;
    remove_animation(name);
    return add_animation(new_name, std::move(clip));
}

std::shared_ptr<Animation> AnimationLibrary::animation(std::string_view name) const {
    auto at = position_of(clips_, name);
    return at != clips_.end() && at->first == name ? at->second : nullptr;
}

std::string AnimationLibrary::find_animation(const Animation* clip) const {
    for (const auto& [name, held] : clips_) {
        if (held.get() == clip) return name;
    }
    return "";
}

std::vector<std::string> AnimationLibrary::animation_list() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& entry : clips_) names.push_back(entry.first);
    return names;
}

}  // namespace engine
