// Result codes of the network calls that can fail (listening, connecting); printed as numbers in log lines.
#pragma once

namespace engine {

enum class NetError {
    OK = 0,
    INVALID_ADDRESS = 1,  // not a ws:// or wss:// URL, or a host or port that does not parse
    CANT_LISTEN = 2,      // the port is taken or may not be bound
    ALREADY_ACTIVE = 3,   // listening or connected already; close first
    UNAVAILABLE = 4,      // this build cannot do it (the web build cannot listen)
};

// "OK", "INVALID_ADDRESS", ...: for log lines and test messages.
const char* net_error_name(NetError error);

}  // namespace engine
