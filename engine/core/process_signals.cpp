#include "engine/core/process_signals.hpp"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t stop_flag = 0;
bool installed = false;

extern "C" void request_stop(int) {
    stop_flag = 1;
}

void handle(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a slow write or read goes on instead of failing with EINTR
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
    if (installed) return;
    installed = true;
    handle(SIGINT, request_stop);
    handle(SIGTERM, request_stop);
    handle(SIGXFSZ, SIG_IGN);
}

bool stop_requested() {
    return stop_flag != 0;
}

void clear_stop_request() {
    stop_flag = 0;
}

}  // namespace engine
