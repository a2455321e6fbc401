// The process's signal handling, installed once at start, before anything slow: SIGINT and SIGTERM ask
// for a stop that the main loop honours (also one that came before it began), and SIGXFSZ is ignored, so
// that a write past a file-size limit fails with an error instead of killing the process.
#pragma once

namespace engine {

// Safe to call again; later calls change nothing.
void install_signal_handlers();
// A stop was asked for and not yet taken by the main loop.
bool stop_requested();
// The main loop took the stop; a later signal asks again.
void clear_stop_request();

}  // namespace engine
