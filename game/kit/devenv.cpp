/*
 * Reads one environment variable and writes its pieces into a render environment's properties by
 * name. The text is cut at commas, then each piece at its equals sign, and both halves are
 * trimmed. The property's present value decides how the new text is read, so the variable itself
 * carries no type marks. A piece that can't be applied is passed over and the loop goes on.
 */
#include "game/kit/devenv.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"
#include "engine/render/environment.hpp"

namespace vostrel {

namespace {

// Keeps empty pieces: "a,,b" gives three parts and an empty text gives one. The parts are views
// into the given text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Takes the type from the current value and leaves its content unused. A type without a case gives
// nullopt, which the caller turns into a warning.
std::optional<engine::Variant> read_value(const engine::Variant& current, const std::string& value) {
    switch (current.type()) {
    case engine::VariantType::BOOL:
        return engine::Variant(value == "1" || value == "true");
    case engine::VariantType::INT: {
        int64_t number = 0;
        if (!engine::parse_int_text(value, number)) number = 0;
        return engine::Variant(number);
    }
    case engine::VariantType::REAL: {
        double number = 0;
        if (!engine::parse_real_text(value, number)) number = 0;
        return engine::Variant(number);
    }
    case engine::VariantType::COLOR: {
        std::optional<engine::Color> color = engine::color_from_code(value);
        // A colour code is tried first, and a name only when that fails.
        if (!color) color = engine::color_from_name(value);
        return engine::Variant(color.value_or(engine::Color{1, 1, 1, 1}));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

void DevEnv::apply(engine::Environment* env) {
    if (env == nullptr) return;
    const std::optional<std::string> raw = engine::env().get("VOSTREL_ENV");
    if (!raw || raw->empty()) return;
    for (std::string_view piece : split(*raw, ',')) {
        const std::vector<std::string_view> parts = split(piece, '=');
        // "a=b=c" gives three parts and the empty piece after a trailing comma gives one, so both
        // are passed over here.
        if (parts.size() != 2) continue;
        const std::string name = trimmed(parts[0]), value = trimmed(parts[1]);
        const std::optional<engine::Variant> current = env->property(name);
        if (!current || current->is_null()) {
            engine::log_warn("{}", engine::strf("VOSTREL_ENV: no Environment property '%s'", name));
            continue;
        }
        const std::optional<engine::Variant> next = read_value(*current, value);
        if (!next) {
            engine::log_warn("{}", engine::strf("VOSTREL_ENV: unsupported type for '%s'", name));
            continue;
        }
        env->set_property(name, *next);
    }
}

}  // namespace vostrel
