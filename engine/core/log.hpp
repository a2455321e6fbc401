// Logging: one line per event, starting with its bracketed tag ("[net] peer 3 left").
// Information goes to standard output, warnings and errors to standard error.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { INFO, WARN, ERROR };

// Where finished lines go. Tests install a sink to read what was logged; nullptr restores the default.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void set_log_sink(LogSink sink);

void log_line(LogLevel level, const std::string& line);

template <typename... Args>
void log_info(fmt::format_string<Args...> format, Args&&... args) {
    log_line(LogLevel::INFO, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_warn(fmt::format_string<Args...> format, Args&&... args) {
    log_line(LogLevel::WARN, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_error(fmt::format_string<Args...> format, Args&&... args) {
    log_line(LogLevel::ERROR, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace engine
