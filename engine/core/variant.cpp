/*
 * Implements the conversions, hashing and text form of a value that holds one of several types,
 * and a dictionary keyed by such values. Conversions leave the value alone and fall back to a
 * default when the type does not fit, while the non-const as_ accessors replace a value of another
 * type with an empty one of the wanted type. The dictionary keeps its entries in insertion order
 * and, past a small size, adds a table of positions into them that is probed by Variant::hash. A
 * dictionary sits inside a value through a box that owns it on the heap.
 */
#include "engine/core/variant.hpp"

#include <functional>

#include <fmt/format.h>

#include "engine/core/math.hpp"
#include "engine/core/variant_text.hpp"

namespace engine {

namespace detail {

DictionaryBox::DictionaryBox() : value_(std::make_unique<Dictionary>()) {}
DictionaryBox::DictionaryBox(Dictionary value) : value_(std::make_unique<Dictionary>(std::move(value))) {}
// Copies the whole dictionary, so two boxes never share one. Going through get() means a source
// with a null value_ is copied as an empty dictionary.
DictionaryBox::DictionaryBox(const DictionaryBox& other)
    : value_(std::make_unique<Dictionary>(other.get())) {}
DictionaryBox& DictionaryBox::operator=(const DictionaryBox& other) {
    // The new copy is complete before the old dictionary is released, so `other` may even live
    // inside the dictionary being replaced.
    if (this != &other) value_ = std::make_unique<Dictionary>(other.get());
    return *this;
}
DictionaryBox::~DictionaryBox() = default;

// A null value_ reads as one shared empty dictionary, which leaves the box unchanged. The
// non-const overload allocates instead, because its caller may write to the result.
const Dictionary& DictionaryBox::get() const {
    static const Dictionary empty;
    return value_ ? *value_ : empty;
}

Dictionary& DictionaryBox::get() {
    if (!value_) value_ = std::make_unique<Dictionary>();
    return *value_;
}

// Compares contents, not pointers, so a box with a null value_ equals one holding an empty
// dictionary.
bool operator==(const DictionaryBox& x, const DictionaryBox& y) { return x.get() == y.get(); }

}  // namespace detail

namespace {

constexpr size_t LINEAR_SCAN_LIMIT = 8;   // small records (most of them) are faster to scan than to hash

size_t mix(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t hash_real(double value) {
    if (value == 0) value = 0;   // -0.0 == 0.0, so they must hash alike
    return std::hash<double>()(value);
}

std::string_view trim_blanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank text stops here; otherwise first would be npos and substr would throw.
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Four decimals, rounded, then trailing zeros and a trailing point dropped: 0.62, 0.015, 1.
std::string component_text(float value) {
    std::string text = fmt::format("{:.4f}", value);
    // Without a point, as in inf or nan, there is nothing to trim. With one, the loop below stops
    // at the point at the latest, so 100.0000 becomes 100 and not 1.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative such as -0.00001 is formatted as -0.0000 and trimmed to -0.
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

Variant::Variant(const Dictionary& entries) : value_(detail::DictionaryBox(entries)) {}
Variant::Variant(Dictionary&& entries) : value_(detail::DictionaryBox(std::move(entries))) {}

bool Variant::to_bool() const {
    switch (type()) {
        case VariantType::NIL: return false;
        case VariantType::BOOL: return std::get<bool>(value_);
        case VariantType::INT: return std::get<int64_t>(value_) != 0;
        case VariantType::REAL: return std::get<double>(value_) != 0;
        // The text is not parsed: any string that is not empty is true, even "0" or "false".
        case VariantType::STRING: return !std::get<std::string>(value_).empty();
        case VariantType::ARRAY: return !std::get<Array>(value_).empty();
        case VariantType::DICTIONARY: return !std::get<detail::DictionaryBox>(value_).get().empty();
        case VariantType::VECTOR2: return std::get<Vector2>(value_) != Vector2(0);
        case VariantType::VECTOR3: return std::get<Vector3>(value_) != Vector3(0);
        case VariantType::COLOR: return !(std::get<Color>(value_) == Color{0, 0, 0, 0});
    }
    return false;
}

int64_t Variant::to_int() const {
    switch (type()) {
        case VariantType::BOOL: return std::get<bool>(value_) ? 1 : 0;
        case VariantType::INT: return std::get<int64_t>(value_);
        case VariantType::REAL: return truncate_to_int(std::get<double>(value_));
        case VariantType::STRING: {
            std::string_view text = trim_blanks(std::get<std::string>(value_));
            int64_t whole = 0;
            // Tried before the real parser so that large whole numbers do not pass through a
            // double, which is exact for all integers only up to 2^53.
            if (parse_int_text(text, whole)) return whole;
            double real = 0;
            if (parse_real_text(text, real)) return truncate_to_int(real);
            return 0;
        }
        default: return 0;
    }
}

double Variant::to_real() const {
    switch (type()) {
        case VariantType::BOOL: return std::get<bool>(value_) ? 1.0 : 0.0;
        case VariantType::INT: return static_cast<double>(std::get<int64_t>(value_));
        case VariantType::REAL: return std::get<double>(value_);
        case VariantType::STRING: {
            std::string_view text = trim_blanks(std::get<std::string>(value_));
            double real = 0;
            // The reverse order of to_int(): the integer parser only gets text that the real
            // parser turned down.
            if (parse_real_text(text, real)) return real;
            int64_t whole = 0;
            if (parse_int_text(text, whole)) return static_cast<double>(whole);
            return 0;
        }
        default: return 0;
    }
}

std::string Variant::to_string() const {
    switch (type()) {
        // A string held directly is returned as it is; one inside an array is left to to_text()
        // along with that array.
        case VariantType::STRING: return std::get<std::string>(value_);
        case VariantType::VECTOR2: {
            Vector2 v = std::get<Vector2>(value_);
            return "(" + component_text(v.x) + ", " + component_text(v.y) + ")";
        }
        case VariantType::VECTOR3: {
            Vector3 v = std::get<Vector3>(value_);
            return "(" + component_text(v.x) + ", " + component_text(v.y) + ", " + component_text(v.z) + ")";
        }
        case VariantType::COLOR: {
            Color c = std::get<Color>(value_);
            return "(" + component_text(c.r) + ", " + component_text(c.g) + ", " + component_text(c.b) +
                   ", " + component_text(c.a) + ")";
        }
        default: return to_text(*this);
    }
}

Vector2 Variant::to_vector2() const { return is_vector2() ? std::get<Vector2>(value_) : Vector2(0); }
Vector3 Variant::to_vector3() const { return is_vector3() ? std::get<Vector3>(value_) : Vector3(0); }
Color Variant::to_color() const { return is_color() ? std::get<Color>(value_) : Color{}; }

const std::string& Variant::as_string() const {
    static const std::string empty;
    return is_string() ? std::get<std::string>(value_) : empty;
}

// Called on an INT holding 5, this discards the 5 and leaves an empty string in the variant. The
// const overload returns a shared empty string and changes nothing.
std::string& Variant::as_string() {
    if (!is_string()) value_ = std::string();
    return std::get<std::string>(value_);
}

const Array& Variant::as_array() const {
    static const Array empty;
    return is_array() ? std::get<Array>(value_) : empty;
}

Array& Variant::as_array() {
    if (!is_array()) value_ = Array();
    return std::get<Array>(value_);
}

const Dictionary& Variant::as_dictionary() const {
    static const Dictionary empty;
    return is_dictionary() ? std::get<detail::DictionaryBox>(value_).get() : empty;
}

Dictionary& Variant::as_dictionary() {
    if (!is_dictionary()) value_ = detail::DictionaryBox();
    return std::get<detail::DictionaryBox>(value_).get();
}

size_t Variant::hash() const {
    // Starting from the type's index keeps values of different types, such as BOOL true and INT 1,
    // from colliding merely because their contents hash alike.
    size_t seed = value_.index();
    switch (type()) {
        case VariantType::NIL: return seed;
        case VariantType::BOOL: return mix(seed, std::get<bool>(value_) ? 1 : 0);
        case VariantType::INT: return mix(seed, std::hash<int64_t>()(std::get<int64_t>(value_)));
        case VariantType::REAL: return mix(seed, hash_real(std::get<double>(value_)));
        case VariantType::STRING: return mix(seed, std::hash<std::string>()(std::get<std::string>(value_)));
        case VariantType::ARRAY:
            for (const Variant& item : std::get<Array>(value_)) seed = mix(seed, item.hash());
            return seed;
        case VariantType::DICTIONARY:
            for (const auto& [key, value] : std::get<detail::DictionaryBox>(value_).get())
                seed = mix(mix(seed, key.hash()), value.hash());
            return seed;
        case VariantType::VECTOR2: {
            Vector2 v = std::get<Vector2>(value_);
            return mix(mix(seed, hash_real(v.x)), hash_real(v.y));
        }
        case VariantType::VECTOR3: {
            Vector3 v = std::get<Vector3>(value_);
            return mix(mix(mix(seed, hash_real(v.x)), hash_real(v.y)), hash_real(v.z));
        }
        case VariantType::COLOR: {
            Color c = std::get<Color>(value_);
            return mix(mix(mix(mix(seed, hash_real(c.r)), hash_real(c.g)), hash_real(c.b)), hash_real(c.a));
        }
    }
    return seed;
}

// ---- Dictionary ----

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    // Going through set() means a repeated key keeps its first place but takes the last value: {a:
    // 1, b: 2, a: 3} ends as a: 3, b: 2.
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

// Answers entries_.size() when the key is absent. An empty slots_ means there is no index, so the
// entries are scanned. Otherwise the probe starts at the key's hash and moves one slot at a time,
// wrapping round, until it meets the key or an empty slot. It ends because the table is at most
// half full, so an empty slot exists.
size_t Dictionary::position_of(const Variant& key) const {
    if (slots_.empty()) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return entries_.size();
    }
    // The slot count is a power of two, so the mask acts as a modulo: with 16 slots, a hash of 37
    // starts at slot 5.
    size_t mask = slots_.size() - 1;
    for (size_t slot = key.hash() & mask;; slot = (slot + 1) & mask) {
        uint32_t position = slots_[slot];
        if (position == EMPTY_SLOT) return entries_.size();
        if (entries_[position].first == key) return position;
    }
}

// The entry must already be in entries_ and not yet in the index; this takes the first free slot
// without looking for duplicates.
void Dictionary::index_insert(size_t position) {
    size_t mask = slots_.size() - 1;
    size_t slot = entries_[position].first.hash() & mask;
    while (slots_[slot] != EMPTY_SLOT) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<uint32_t>(position);
}

void Dictionary::rebuild_index() {
    slots_.clear();
    // Leaving slots_ empty is what makes position_of() scan. The ninth entry brings the first
    // table: 16 slots are fewer than 9 * 2, so it gets 32.
    if (entries_.size() <= LINEAR_SCAN_LIMIT) return;
    size_t capacity = 16;
    while (capacity < entries_.size() * 2) capacity *= 2;   // at most half full keeps probes short
    slots_.assign(capacity, EMPTY_SLOT);
    for (size_t i = 0; i < entries_.size(); ++i) index_insert(i);
}

// The pointer leads into entries_, so adding or erasing entries may invalidate it.
const Variant* Dictionary::find(const Variant& key) const {
    size_t position = position_of(key);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

Variant* Dictionary::find(const Variant& key) {
    size_t position = position_of(key);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    const Variant* value = find(key);
    // Returns a copy, which stays usable after later changes to the dictionary, unlike a pointer
    // from find().
    return value != nullptr ? *value : fallback;
}

// A missing key is added with a nil value, so even a plain read through this operator can grow the
// dictionary; find() and get() do not.
Variant& Dictionary::operator[](const Variant& key) {
    size_t position = position_of(key);
    if (position < entries_.size()) return entries_[position].second;
    entries_.emplace_back(key, Variant());
    // Up to 8 entries, rebuild_index() returns almost at once. Later it does real work only when
    // the table would pass half full: with 32 slots, entries 10 to 16 each take one slot and the
    // 17th causes a rebuild with 64.
    if (slots_.empty() || entries_.size() * 2 > slots_.size())
        rebuild_index();
    else
        index_insert(entries_.size() - 1);
    return entries_.back().second;
}

// `value` is the function's own object before operator[] can grow entries_, so it may be given
// from an entry of this same dictionary.
void Dictionary::set(const Variant& key, Variant value) { (*this)[key] = std::move(value); }

bool Dictionary::erase(const Variant& key) {
    size_t position = position_of(key);
    if (position == entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // When the count drops back to 8, the rebuild leaves slots_ empty and lookups return to
    // scanning.
    if (!slots_.empty()) rebuild_index();   // later positions moved down by one
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    // Must go together with entries_, since leftover positions would point past the end of the
    // emptied list.
    slots_.clear();
}

Array Dictionary::keys() const {
    Array result;
    result.reserve(entries_.size());
    for (const Entry& entry : entries_) result.push_back(entry.first);
    return result;
}

// Follows the same order as keys(), so items at equal indexes belong together as long as the
// dictionary does not change between the two calls.
Array Dictionary::values() const {
    Array result;
    result.reserve(entries_.size());
    for (const Entry& entry : entries_) result.push_back(entry.second);
    return result;
}

}  // namespace engine
