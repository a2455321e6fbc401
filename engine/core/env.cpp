/*
 * Answers environment lookups through one replaceable object. A static pointer holds the
 * replacement, null meaning the real process environment; ScopedEnv swaps that pointer and env()
 * reads it on each call.
 */
#include "engine/core/env.hpp"

#include <cstdlib>

namespace engine {

namespace {

Env*& installed_env() {
    static Env* current = nullptr;
    return current;
}

}  // namespace

bool Env::is(std::string_view name, std::string_view value) const {
    // An unset variable never matches, not even an empty value.
    const std::optional<std::string> found = get(name);
    return found.has_value() && *found == value;
}

std::optional<std::string> SystemEnv::get(std::string_view name) const {
    // A name with '=' or a NUL byte can never be set; getenv would read it as a shorter name.
    if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // getenv needs a NUL at the end, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> FakeEnv::get(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void FakeEnv::set(std::string_view name, std::string_view value) { values_[std::string(name)] = std::string(value); }

void FakeEnv::unset(std::string_view name) {
    const auto found = values_.find(name);
    if (found != values_.end()) values_.erase(found);
}

Env& env() {
    if (Env* current = installed_env()) return *current;
    static SystemEnv system_env;
    return system_env;
}

// Keeps only the address, so the Env must outlive this object. Nested scopes have to end in
// reverse order to restore the right one.
ScopedEnv::ScopedEnv(Env& env) : previous_(installed_env()) { installed_env() = &env; }

ScopedEnv::~ScopedEnv() { installed_env() = previous_; }

}  // namespace engine
