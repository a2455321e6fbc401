// Environment variables behind one process-wide Env that tests replace with a FakeEnv.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Env {
public:
    virtual ~Env() = default;

    // The variable's value, or nothing when it is not set (set but empty answers "").
    virtual std::optional<std::string> get(std::string_view name) const = 0;

    // Whether the variable is set to exactly this value, e.g. env().is("VOSTREL_IMMORTAL", "1").
    bool is(std::string_view name, std::string_view value) const;
};

// The process environment (getenv).
class SystemEnv : public Env {
public:
    std::optional<std::string> get(std::string_view name) const override;
};

// A private set of variables; nothing of the real environment shows through.
class FakeEnv : public Env {
public:
    FakeEnv() = default;
    FakeEnv(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}

    std::optional<std::string> get(std::string_view name) const override;

    void set(std::string_view name, std::string_view value);
    void unset(std::string_view name);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The process-wide environment: the SystemEnv unless a ScopedEnv replaces it.
Env& env();

// Replaces the process-wide environment for its lifetime and restores the previous one after.
class ScopedEnv {
public:
    explicit ScopedEnv(Env& env);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    Env* previous_ = nullptr;
};

}  // namespace engine
