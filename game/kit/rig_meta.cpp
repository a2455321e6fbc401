#include "game/kit/rig_meta.hpp"

#include <cmath>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"

namespace vostrel {

namespace {

// A sidecar comes from outside the game: a value of the wrong kind (text that is no number, a flag, a
// list) falls back instead of being misread, and so does a number that is not finite.
double number_or(const engine::Variant* value, double fallback) {
    if (value == nullptr) return fallback;
    double number = fallback;
    if (value->is_number()) {
        number = value->to_real();
    } else if (!value->is_string() || !engine::parse_real_text(value->as_string(), number)) {
        return fallback;
    }
    return std::isfinite(number) ? number : fallback;
}

double table_entry(const RigSidecar& meta, const char* table, const std::string& id, double fallback) {
    const engine::Variant* entries = meta.find(table);
    if (entries == nullptr || !entries->is_dictionary()) return fallback;
    return number_or(entries->as_dictionary().find(id), fallback);
}

}  // namespace

std::string META::path_for(const std::string& glb_path) {
    const size_t slash = glb_path.find_last_of('/');
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = glb_path.find_last_of('.');
    // A dot before the file name belongs to a folder; one that starts the name is not an extension either.
    if (dot == std::string::npos || dot <= name_start) return glb_path + ".json";
    return glb_path.substr(0, dot) + ".json";
}

RigSidecar META::load_for(const std::string& glb_path) {
    // Beside the model file that is read, so real art never takes a stand-in's numbers.
    const std::string path = path_for(engine::resolve_asset(glb_path));
    if (!engine::file_exists(path)) return {};
    std::string text;
    if (!engine::read_file(path, text)) return {};
    engine::Variant parsed;
    if (!engine::parse_json(text, parsed) || !parsed.is_dictionary()) {
        engine::log_warn("rig_meta: {} is not a JSON object", path);
        return {};
    }
    return parsed.as_dictionary();
}

double META::height(const RigSidecar& meta, double fallback) { return number_or(meta.find("height"), fallback); }

double META::yaw(const RigSidecar& meta, double fallback) { return number_or(meta.find("yaw"), fallback); }

double META::contact(const RigSidecar& meta, const std::string& id, double fallback) {
    return table_entry(meta, "contact", id, fallback);
}

double META::travel(const RigSidecar& meta, const std::string& id, double fallback) {
    return table_entry(meta, "travel", id, fallback);
}

double META::walk_speed(const RigSidecar& meta) { return number_or(meta.find("walk_speed"), -1.0); }

std::vector<std::string> META::flourishes(const RigSidecar& meta) {
    std::vector<std::string> names;
    const engine::Variant* list = meta.find("flourish");
    if (list == nullptr || !list->is_array()) return names;
    for (const engine::Variant& item : list->as_array()) names.push_back(item.to_string());
    return names;
}

}  // namespace vostrel
