// Remote methods: what a node lets peers call on it by name, who may call each one, how the call travels
// and the types of its arguments. A node offers its table through the RemoteReceiver capability; the
// multiplayer session finds the node by its path and checks every incoming call against the table before
// the handler sees it, so a handler can read its arguments without checking them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class RemoteSender {
    AUTHORITY,  // only peer 1, the server, may call it
    ANY_PEER,
};

enum class Delivery {
    RELIABLE,
    // May be dropped on the way; a call older than one already run is dropped (syncs that a newer one
    // replaces). Over one WebSocket it shares the stream, and is also dropped when the link is backed up.
    UNRELIABLE_ORDERED,
};

struct RemoteMode {
    RemoteSender sender = RemoteSender::AUTHORITY;
    Delivery delivery = Delivery::RELIABLE;
    bool call_local = false;  // also runs on the caller when the caller is one of the targets
};

enum class ArgType {
    ANY,
    BOOL,
    INT,   // stays an int64; a real is refused
    REAL,  // a real, or an int taken as a real
    STRING,
    ARRAY,
    DICTIONARY,  // text keys only on the wire
};

const char* arg_type_name(ArgType type);

struct RemoteCall {
    int sender = 0;     // from the connection the call came in on (the caller itself when local)
    const Array& args;  // complete (defaults filled in) and of the declared types
};

using RemoteHandler = std::function<void(const RemoteCall& call)>;

struct RemoteMethod {
    std::string name;
    RemoteMode mode;
    std::vector<ArgType> args;
    Array defaults;  // the values of the last defaults.size() arguments when left out
    RemoteHandler handler;
};

enum class ArgCheck { OK, COUNT, TYPE };

// Fills in defaults and turns ints into reals where a real is declared. On failure, why says what was wrong
// ("2 arguments, expected 1", "argument 1 is a string, expected int").
ArgCheck check_remote_args(const RemoteMethod& method, Array& args, std::string& why);

class RemoteMethods {
public:
    // Declares (or replaces) a method. Defaults cover the last arguments and must be of their types.
    RemoteMethods& add(std::string name, RemoteMode mode, std::vector<ArgType> args, RemoteHandler handler,
                       Array defaults = {});

    // Declares a member function as a method, its argument types taken from its parameters:
    // bool, int64_t, double, std::string, Array, Dictionary or Variant (any type), each by value or const&.
    // The caller's id is Multiplayer::remote_sender_id() while it runs.
    template <typename T, typename... A>
    RemoteMethods& add(std::string name, RemoteMode mode, T* self, void (T::*member)(A...),
                       Array defaults = {}) {
        std::vector<ArgType> types{arg_type_of<A>()...};
        RemoteHandler handler = [self, member](const RemoteCall& call) {
            invoke(self, member, call.args, std::index_sequence_for<A...>{});
        };
        return add(std::move(name), mode, std::move(types), std::move(handler), std::move(defaults));
    }

    const RemoteMethod* find(std::string_view name) const;
    size_t size() const { return methods_.size(); }

private:
    template <typename A>
    static constexpr ArgType arg_type_of() {
        using V = std::remove_cv_t<std::remove_reference_t<A>>;
        static_assert(std::is_same_v<V, bool> || std::is_same_v<V, int64_t> || std::is_same_v<V, double> ||
                          std::is_same_v<V, std::string> || std::is_same_v<V, Array> ||
                          std::is_same_v<V, Dictionary> || std::is_same_v<V, Variant>,
                      "remote method parameters are bool, int64_t, double, std::string, Array, Dictionary or "
                      "Variant: the wire carries 64-bit ints and doubles");
        if constexpr (std::is_same_v<V, bool>)
            return ArgType::BOOL;
        else if constexpr (std::is_same_v<V, int64_t>)
            return ArgType::INT;
        else if constexpr (std::is_same_v<V, double>)
            return ArgType::REAL;
        else if constexpr (std::is_same_v<V, std::string>)
            return ArgType::STRING;
        else if constexpr (std::is_same_v<V, Array>)
            return ArgType::ARRAY;
        else if constexpr (std::is_same_v<V, Dictionary>)
            return ArgType::DICTIONARY;
        else
            return ArgType::ANY;
    }

    template <typename A>
    static decltype(auto) arg_value(const Variant& value) {
        using V = std::remove_cv_t<std::remove_reference_t<A>>;
        if constexpr (std::is_same_v<V, bool>)
            return value.to_bool();
        else if constexpr (std::is_same_v<V, int64_t>)
            return value.to_int();
        else if constexpr (std::is_same_v<V, double>)
            return value.to_real();
        else if constexpr (std::is_same_v<V, std::string>)
            return (value.as_string());
        else if constexpr (std::is_same_v<V, Array>)
            return (value.as_array());
        else if constexpr (std::is_same_v<V, Dictionary>)
            return (value.as_dictionary());
        else
            return (value);
    }

    template <typename T, typename... A, size_t... I>
    static void invoke(T* self, void (T::*member)(A...), const Array& args, std::index_sequence<I...>) {
        (self->*member)(arg_value<A>(args[I])...);
    }

    std::vector<RemoteMethod> methods_;
};

// Capability of a node whose methods peers may call.
class RemoteReceiver {
public:
    virtual ~RemoteReceiver() = default;
    virtual const RemoteMethods& remote_methods() const = 0;
};

}  // namespace engine
