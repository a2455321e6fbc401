// Signal<Args...>: announces that something happened to every connected callable. A connection made
// with an owner dies with that owner: it is skipped and dropped once the owner's ObjectId is gone.
// Connecting, disconnecting and freeing objects from inside a callback are safe during an emit.
// A connection can also ask to hear when the signal itself is destroyed (its object died), which is how
// a task waiting on a signal learns that the signal will never come.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

using ConnectionId = uint64_t;
constexpr ConnectionId NO_CONNECTION = 0;

enum class ConnectMode {
    PERSISTENT,  // until disconnected, or until the owner or the signal is gone
    ONE_SHOT,    // dropped after the first call
};

template <typename... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    ~Signal() {
        if (emit_alive_ != nullptr) *emit_alive_ = false;
        tell_destroyed();
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Calls fn on each emit while owner lives; with owner nullptr, for as long as the signal lives.
    ConnectionId connect(const Object* owner, Callback fn, ConnectMode mode = ConnectMode::PERSISTENT) {
        return connect(owner, std::move(fn), mode, nullptr);
    }
    // As above; on_destroyed runs if the signal is destroyed while this connection still lives.
    ConnectionId connect(const Object* owner, Callback fn, ConnectMode mode, std::function<void()> on_destroyed) {
        Connection connection{next_id_++, owner != nullptr ? owner->object_id() : NO_OBJECT,
                              mode == ConnectMode::ONE_SHOT, std::move(fn), std::move(on_destroyed)};
        // Callbacks run straight from connections_, so it must not grow while an emit walks it.
        (emit_depth_ > 0 ? pending_ : connections_).push_back(std::move(connection));
        return next_id_ - 1;
    }

    // True when the connection was still there.
    bool disconnect(ConnectionId id) {
        if (id == NO_CONNECTION) return false;
        for (Connection& connection : connections_) {
            if (connection.id != id) continue;
            connection.id = NO_CONNECTION;  // removed once no emit is running it
            has_dead_ = true;
            if (emit_depth_ == 0) tidy();
            return true;
        }
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->id != id) continue;
            pending_.erase(it);
            return true;
        }
        return false;
    }

    void disconnect_all() {
        for (Connection& connection : connections_) connection.id = NO_CONNECTION;
        has_dead_ = !connections_.empty();
        pending_.clear();
        if (emit_depth_ == 0) tidy();
    }

    // Drops every connection as if the signal were destroyed: those that asked hear on_destroyed.
    void close() {
        tell_destroyed();
        disconnect_all();
    }

    bool is_connected(ConnectionId id) const {
        if (id == NO_CONNECTION) return false;
        for (const Connection& connection : connections_)
            if (connection.id == id) return connection.is_live();
        for (const Connection& connection : pending_)
            if (connection.id == id) return connection.is_live();
        return false;
    }

    // Connections that would still be called.
    size_t connection_count() const {
        size_t count = 0;
        for (const Connection& connection : connections_) count += connection.is_live() ? 1 : 0;
        for (const Connection& connection : pending_) count += connection.is_live() ? 1 : 0;
        return count;
    }

    // Calls the connections made before this emit began, in the order they were made.
    void emit(Args... args) {
        if (connections_.empty()) return;
        bool alive = true;
        bool* outer_alive = emit_alive_;
        emit_alive_ = &alive;
        ++emit_depth_;
        const size_t count = connections_.size();
        for (size_t i = 0; i < count; ++i) {
            Connection& connection = connections_[i];
            if (connection.id == NO_CONNECTION) continue;
            if (!connection.owner_lives()) {
                connection.id = NO_CONNECTION;
                has_dead_ = true;
                continue;
            }
            if (connection.one_shot) {
                connection.id = NO_CONNECTION;  // a nested emit must not call it again
                has_dead_ = true;
            }
            connection.fn(args...);
            if (!alive) {  // a callback destroyed this signal
                if (outer_alive != nullptr) *outer_alive = false;
                return;
            }
        }
        emit_alive_ = outer_alive;
        if (--emit_depth_ == 0) tidy();
    }

private:
    struct Connection {
        ConnectionId id;
        ObjectId owner;
        bool one_shot;
        Callback fn;
        std::function<void()> on_destroyed;

        bool owner_lives() const { return owner == NO_OBJECT || object_from_id(owner) != nullptr; }
        bool is_live() const { return id != NO_CONNECTION && owner_lives(); }
    };

    // The watchers are told in order; they must not touch this signal any more.
    void tell_destroyed() {
        for (std::vector<Connection>* list : {&connections_, &pending_}) {
            for (size_t i = 0; i < list->size(); ++i) {
                Connection& connection = (*list)[i];
                if (!connection.is_live() || !connection.on_destroyed) continue;
                connection.id = NO_CONNECTION;
                has_dead_ = true;
                std::function<void()> told = std::move(connection.on_destroyed);
                told();
            }
        }
    }

    void tidy() {
        if (has_dead_) {
            connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                              [](const Connection& c) { return c.id == NO_CONNECTION; }),
                               connections_.end());
            has_dead_ = false;
        }
        if (!pending_.empty()) {
            for (Connection& connection : pending_) connections_.push_back(std::move(connection));
            pending_.clear();
        }
    }

    std::vector<Connection> connections_;
    std::vector<Connection> pending_;  // made during an emit; joined when the outermost emit ends
    ConnectionId next_id_ = 1;
    int emit_depth_ = 0;
    bool has_dead_ = false;
    bool* emit_alive_ = nullptr;  // set while an emit runs, so that the destructor can stop it
};

}  // namespace engine
