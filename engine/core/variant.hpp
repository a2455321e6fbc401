// Variant: the dynamically typed value of records, saves and messages (null, bool, 64-bit int, real,
// UTF-8 text, list, insertion-ordered dictionary, 2D and 3D vectors, colour), with deep copy and deep
// equality.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    friend bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

enum class VariantType { NIL, BOOL, INT, REAL, STRING, ARRAY, DICTIONARY, VECTOR2, VECTOR3, COLOR };

class Variant;
class Dictionary;
using Array = std::vector<Variant>;

namespace detail {

// Holds a Dictionary on the heap so that Variant can be defined before Dictionary; copies deeply.
class DictionaryBox {
public:
    DictionaryBox();
    explicit DictionaryBox(Dictionary value);
    DictionaryBox(const DictionaryBox& other);
    DictionaryBox(DictionaryBox&& other) noexcept = default;
    DictionaryBox& operator=(const DictionaryBox& other);
    DictionaryBox& operator=(DictionaryBox&& other) noexcept = default;
    ~DictionaryBox();

    const Dictionary& get() const;       // a moved-from box reads as empty
    Dictionary& get();

    friend bool operator==(const DictionaryBox& x, const DictionaryBox& y);

private:
    std::unique_ptr<Dictionary> value_;
};

}  // namespace detail

class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool value) : value_(value) {}
    // Every integer type is INT (int, int64_t, size_t, ...); char and bool are not integers here.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                               !std::is_same_v<T, char>, int> = 0>
    Variant(T value) : value_(static_cast<int64_t>(value)) {}
    // float and double are REAL.
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    Variant(T value) : value_(static_cast<double>(value)) {}
    Variant(const char* text) : value_(std::string(text != nullptr ? text : "")) {}
    Variant(char* text) : Variant(static_cast<const char*>(text)) {}
    Variant(std::string_view text) : value_(std::string(text)) {}
    Variant(const std::string& text) : value_(text) {}
    Variant(std::string&& text) : value_(std::move(text)) {}
    Variant(const Array& items) : value_(items) {}
    Variant(Array&& items) : value_(std::move(items)) {}
    Variant(const Dictionary& entries);
    Variant(Dictionary&& entries);
    Variant(Vector2 value) : value_(value) {}
    Variant(Vector3 value) : value_(value) {}
    Variant(Color value) : value_(value) {}
    // A char or any other pointer would silently become a bool.
    Variant(char) = delete;
    template <typename T>
    Variant(T*) = delete;

    VariantType type() const { return static_cast<VariantType>(value_.index()); }
    bool is_null() const { return type() == VariantType::NIL; }
    bool is_bool() const { return type() == VariantType::BOOL; }
    bool is_int() const { return type() == VariantType::INT; }
    bool is_real() const { return type() == VariantType::REAL; }
    bool is_number() const { return is_int() || is_real(); }
    bool is_string() const { return type() == VariantType::STRING; }
    bool is_array() const { return type() == VariantType::ARRAY; }
    bool is_dictionary() const { return type() == VariantType::DICTIONARY; }
    bool is_vector2() const { return type() == VariantType::VECTOR2; }
    bool is_vector3() const { return type() == VariantType::VECTOR3; }
    bool is_color() const { return type() == VariantType::COLOR; }

    // Conversions never fail. Null, zero, empty text/containers and zero vectors are false.
    bool to_bool() const;
    // A real truncates toward zero (saturating, NaN gives 0); text is read as a number ("2" and "2.7" give 2,
    // surrounding blanks allowed), anything else gives 0.
    int64_t to_int() const;
    double to_real() const;
    // Text as it is; reals in their shortest round-trip form, always with '.' or an exponent ("3.0", "2.5");
    // vectors and colours as "(0.62, 0.6, 0.54, 1)" with each component rounded to four decimals and trailing
    // zeros dropped; null, booleans, lists and dictionaries in the text form (see variant_text.hpp).
    std::string to_string() const;
    // The value when it has that type, else zero (or an opaque white colour).
    Vector2 to_vector2() const;
    Vector3 to_vector3() const;
    Color to_color() const;

    // Checked access by reference. On a type mismatch the const form returns a shared empty value and the
    // non-const form first turns this Variant into an empty value of that type (so d["list"].as_array()
    // works on a key that was just created as null).
    const std::string& as_string() const;
    std::string& as_string();
    const Array& as_array() const;
    Array& as_array();
    const Dictionary& as_dictionary() const;
    Dictionary& as_dictionary();

    // Equality is deep and type-exact: 1, 1.0 and "1" are three different values; reals compare as reals
    // (0.0 equals -0.0, NaN equals nothing).
    friend bool operator==(const Variant& x, const Variant& y) { return x.value_ == y.value_; }
    friend bool operator!=(const Variant& x, const Variant& y) { return !(x == y); }

    // Consistent with ==, so that any Variant can be a dictionary key.
    size_t hash() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, detail::DictionaryBox, Vector2,
                 Vector3, Color>
        value_;
};

// Keys (any Variant; ints and Strings side by side) in insertion order, with O(1) average lookup.
class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // Replaces the value of an existing key in place; a new key goes to the end.
    void set(const Variant& key, Variant value);
    Variant get(const Variant& key, const Variant& fallback = Variant()) const;
    // The stored value or nullptr; valid until the dictionary next changes.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);
    bool has(const Variant& key) const { return find(key) != nullptr; }
    // Removes the key and keeps the order of the others; false when it was absent.
    bool erase(const Variant& key);
    // The value of the key, inserted as null at the end when absent.
    Variant& operator[](const Variant& key);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    Array keys() const;
    Array values() const;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Same keys with equal values in the same order.
    friend bool operator==(const Dictionary& x, const Dictionary& y) { return x.entries_ == y.entries_; }
    friend bool operator!=(const Dictionary& x, const Dictionary& y) { return !(x == y); }

private:
    static constexpr uint32_t EMPTY_SLOT = UINT32_MAX;

    size_t position_of(const Variant& key) const;   // entries_.size() when absent
    void rebuild_index();
    void index_insert(size_t position);

    std::vector<Entry> entries_;
    // Open-addressing table of positions into entries_, built once a linear scan would be too slow.
    std::vector<uint32_t> slots_;
};

}  // namespace engine
