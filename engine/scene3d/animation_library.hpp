// A named set of clips. A player holds libraries under names ("" is the default one) and plays a clip of
// library "arena" as "arena/kick". A library holds shared clips: one clip may sit under two names, and a
// copy of a model shares its clips with every other copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene3d/animation.hpp"

namespace engine {

class AnimationLibrary {
public:
    // A deep copy: every clip is duplicated (a clip under two names stays one clip in the copy).
    std::shared_ptr<AnimationLibrary> duplicate() const;

    // False when the name is empty, holds '/' or ':' (it could not be played by name), or is taken;
    // a null clip is refused too.
    bool add_animation(const std::string& name, std::shared_ptr<Animation> clip);
    // Puts the clip under the name whether or not the name is taken.
    bool replace_animation(const std::string& name, std::shared_ptr<Animation> clip);
    bool remove_animation(std::string_view name);
    bool rename_animation(std::string_view name, const std::string& new_name);
    bool has_animation(std::string_view name) const { return animation(name) != nullptr; }
    std::shared_ptr<Animation> animation(std::string_view name) const;
    // The first name the clip is held under; empty when it is not here.
    std::string find_animation(const Animation* clip) const;
    // Names in ascending byte order (capitals first).
    std::vector<std::string> animation_list() const;
    size_t size() const { return clips_.size(); }

    static bool is_valid_name(std::string_view name);

private:
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> clips_;  // sorted by name
};

}  // namespace engine
