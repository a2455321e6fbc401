/*
 * Keeps a node's table of callable methods and checks a call's arguments against it. add stores an
 * entry with its argument types and trailing defaults, find looks it up by name, and
 * check_remote_args tests the count, then the types, then completes the list in place. The handler
 * relies on that order: after OK it sees one value per declared argument. The two name functions
 * serve the error texts.
 */
#include "engine/net/remote_methods.hpp"

#include <fmt/format.h>

#include <cassert>

namespace engine {

namespace {

// Types must match exactly, with one exception: an int passes where a REAL is declared, and
// check_remote_args converts it afterwards. NIL matches ANY alone.
bool matches(ArgType type, const Variant& value) {
    switch (type) {
        case ArgType::ANY:
            return true;
        case ArgType::BOOL:
            return value.is_bool();
        case ArgType::INT:
            return value.is_int();
        case ArgType::REAL:
            return value.is_real() || value.is_int();
        case ArgType::STRING:
            return value.is_string();
        case ArgType::ARRAY:
            return value.is_array();
        case ArgType::DICTIONARY:
            return value.is_dictionary();
    }
    return false;
}

const char* value_type_name(const Variant& value) {
    switch (value.type()) {
        case VariantType::NIL:
            return "null";
        case VariantType::BOOL:
            return "bool";
        case VariantType::INT:
            return "int";
        case VariantType::REAL:
            return "real";
        case VariantType::STRING:
            return "string";
        case VariantType::ARRAY:
            return "list";
        case VariantType::DICTIONARY:
            return "map";
        case VariantType::VECTOR2:
            return "vector2";
        case VariantType::VECTOR3:
            return "vector3";
        case VariantType::COLOR:
            return "color";
    }
    return "?";
}

}  // namespace

const char* arg_type_name(ArgType type) {
    switch (type) {
        case ArgType::ANY:
            return "any";
        case ArgType::BOOL:
            return "bool";
        case ArgType::INT:
            return "int";
        case ArgType::REAL:
            return "real";
        case ArgType::STRING:
            return "string";
        case ArgType::ARRAY:
            return "list";
        case ArgType::DICTIONARY:
            return "map";
    }
    return "?";
}

ArgCheck check_remote_args(const RemoteMethod& method, Array& args, std::string& why) {
    const size_t declared = method.args.size();
    // The subtraction needs defaults to be no longer than args, which add asserts. With 3 declared
    // and 1 default, 2 or 3 arguments pass.
    const size_t required = declared - method.defaults.size();
    if (args.size() < required || args.size() > declared) {
        why = required == declared
                  ? fmt::format("{} arguments, expected {}", args.size(), declared)
                  : fmt::format("{} arguments, expected {} to {}", args.size(), required, declared);
        return ArgCheck::COUNT;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!matches(method.args[i], args[i])) {
            why = fmt::format("argument {} is {}, expected {}", i + 1, value_type_name(args[i]),
                              arg_type_name(method.args[i]));
            return ArgCheck::TYPE;
        }
    }
    // Defaults line up with the last arguments: with 3 declared and 1 default, a call with 2 gets
    // defaults[0] at index 2.
    for (size_t i = args.size(); i < declared; ++i) args.push_back(method.defaults[i - required]);
    // Runs after the defaults are in, so an int default for a REAL argument is converted too.
    for (size_t i = 0; i < declared; ++i)
        if (method.args[i] == ArgType::REAL && args[i].is_int()) args[i] = Variant(args[i].to_real());
    return ArgCheck::OK;
}

RemoteMethods& RemoteMethods::add(std::string name, RemoteMode mode, std::vector<ArgType> args,
                                  RemoteHandler handler, Array defaults) {
    assert(defaults.size() <= args.size() && "more defaults than arguments");
    for (size_t i = 0; i < defaults.size(); ++i) {
        // With 3 arguments and 2 defaults, default 0 is held against argument 1 and default 1
        // against argument 2.
        assert(matches(args[args.size() - defaults.size() + i], defaults[i]) &&
               "a default of the wrong type");
        (void)i;
    }
    RemoteMethod method{std::move(name), mode, std::move(args), std::move(defaults), std::move(handler)};
    // Names stay unique: adding one again overwrites its entry in place.
    for (RemoteMethod& existing : methods_) {
        if (existing.name == method.name) {
            existing = std::move(method);
            return *this;
        }
    }
    methods_.push_back(std::move(method));
    return *this;
}

// The pointer leads into the vector, so a later add can invalidate it. Null when the name is not
// declared.
const RemoteMethod* RemoteMethods::find(std::string_view name) const {
    for (const RemoteMethod& method : methods_)
        if (method.name == name) return &method;
    return nullptr;
}

}  // namespace engine
