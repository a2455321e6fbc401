/*
 * Sends each finished line to the installed sink or, when there is none, to a standard stream,
 * flushed so that it shows at once.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace engine {

namespace {

LogSink& sink() {
    static LogSink current;
    return current;
}

}  // namespace

void set_log_sink(LogSink new_sink) { sink() = std::move(new_sink); }

void log_line(LogLevel level, const std::string& line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    std::FILE* out = level == LogLevel::INFO ? stdout : stderr;
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace engine
