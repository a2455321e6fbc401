/*
 * Converts between JSON text and Variant by way of nlohmann's ordered_json. Reading parses the
 * whole text first, then from_json builds the Variant; writing goes through to_json_value and then
 * dump. The json_* readers take a parsed Variant, share field for the lookup and add their own
 * fallback. Library exceptions are caught in parse_json and dump, so the conversion helpers they
 * call need no handling of their own.
 */
#include "engine/core/json.hpp"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

bool from_json(const Json& json, Variant& out, int depth) {
    // The document itself is depth 0, so a value inside 256 arrays passes and one inside 257
    // fails. The limit also bounds this function's recursion.
    if (depth > MAX_JSON_DEPTH) return false;
    switch (json.type()) {
        case Json::value_t::null: out = Variant(); return true;
        case Json::value_t::boolean: out = json.get<bool>(); return true;
        case Json::value_t::number_integer: out = json.get<int64_t>(); return true;
        // The parser gives whole numbers without a minus as unsigned, so a plain 2 comes through
        // here and not through number_integer.
        case Json::value_t::number_unsigned: {
            uint64_t value = json.get<uint64_t>();
            if (value <= static_cast<uint64_t>(INT64_MAX))
                out = static_cast<int64_t>(value);
            else
                out = static_cast<double>(value);   // beyond 64-bit ints: the nearest real
            return true;
        }
        case Json::value_t::number_float: out = json.get<double>(); return true;
        case Json::value_t::string: out = json.get<std::string>(); return true;
        case Json::value_t::array: {
            Array items;
            items.reserve(json.size());
            for (const Json& element : json) {
                Variant item;
                if (!from_json(element, item, depth + 1)) return false;
                items.push_back(std::move(item));
            }
            out = std::move(items);
            return true;
        }
        case Json::value_t::object: {
            Dictionary entries;
            for (const auto& [key, element] : json.items()) {
                Variant item;
                if (!from_json(element, item, depth + 1)) return false;
                entries.set(key, std::move(item));
            }
            out = std::move(entries);
            return true;
        }
        default: return false;   // binary values and discarded results never come from text
    }
}

// JSON has no spelling for inf or nan. Vector components go through here one by one, so a Vector2
// of (1, nan) becomes [1.0,null].
Json real_json(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json to_json_value(const Variant& value) {
    switch (value.type()) {
        case VariantType::NIL: return Json(nullptr);
        case VariantType::BOOL: return Json(value.to_bool());
        case VariantType::INT: return Json(value.to_int());
        case VariantType::REAL: return real_json(value.to_real());
        case VariantType::STRING: return Json(value.as_string());
        case VariantType::ARRAY: {
            Json items = Json::array();
            for (const Variant& item : value.as_array()) items.push_back(to_json_value(item));
            return items;
        }
        case VariantType::DICTIONARY: {
            Json entries = Json::object();
            for (const auto& [key, item] : value.as_dictionary())
                entries[key.to_string()] = to_json_value(item);
            return entries;
        }
        // The type is not recorded: parsed again, vectors and colours come back as plain lists.
        case VariantType::VECTOR2: {
            Vector2 v = value.to_vector2();
            return Json::array({real_json(v.x), real_json(v.y)});
        }
        case VariantType::VECTOR3: {
            Vector3 v = value.to_vector3();
            return Json::array({real_json(v.x), real_json(v.y), real_json(v.z)});
        }
        case VariantType::COLOR: {
            Color c = value.to_color();
            return Json::array({real_json(c.r), real_json(c.g), real_json(c.b), real_json(c.a)});
        }
    }
    return Json(nullptr);
}

std::string dump(const Variant& value, int indent) {
    try {
        // The replace handler matters: the default one throws on invalid UTF-8, and the whole
        // output would turn into "null". The false writes non-ASCII characters as they are instead
        // of escaping them.
        return to_json_value(value).dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";   // only out of memory gets here
    }
}

// Finds one entry, or nullptr when the key is missing. The pointer leads into the dictionary and
// is not a copy, so it must not be kept past a change to object or its end.
const Variant* field(const Variant& object, std::string_view key) {
    return object.as_dictionary().find(Variant(key));
}

}  // namespace

bool parse_json(std::string_view text, Variant& out) {
    try {
        Json json = Json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded()) return false;
        // Built in a local first, so out keeps its old value when the conversion fails halfway.
        Variant result;
        if (!from_json(json, result, 0)) return false;
        out = std::move(result);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string to_json(const Variant& value) { return dump(value, -1); }
// A negative indent would select the compact form in dump, so it becomes 0: line breaks without
// indentation.
std::string to_json_pretty(const Variant& value, int indent) { return dump(value, indent < 0 ? 0 : indent); }

int64_t json_int(const Variant& object, std::string_view key, int64_t fallback) {
    const Variant* value = field(object, key);
    // The type is checked before converting, so the text "5" gives the fallback and not 5.
    return value != nullptr && value->is_number() ? value->to_int() : fallback;
}

double json_real(const Variant& object, std::string_view key, double fallback) {
    const Variant* value = field(object, key);
    return value != nullptr && value->is_number() ? value->to_real() : fallback;
}

bool json_bool(const Variant& object, std::string_view key, bool fallback) {
    const Variant* value = field(object, key);
    return value != nullptr && value->is_bool() ? value->to_bool() : fallback;
}

std::string json_string(const Variant& object, std::string_view key, const std::string& fallback) {
    const Variant* value = field(object, key);
    return value != nullptr && value->is_string() ? value->as_string() : fallback;
}

Array json_array(const Variant& object, std::string_view key) {
    const Variant* value = field(object, key);
    // Only a missing key is handled here; for a value of another type the empty list has to come
    // from as_array() itself.
    return value != nullptr ? value->as_array() : Array();
}

Dictionary json_dictionary(const Variant& object, std::string_view key) {
    const Variant* value = field(object, key);
    return value != nullptr ? value->as_dictionary() : Dictionary();
}

}  // namespace engine
