// The machine's own IPv4 addresses, for telling players on the same network where to connect.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Dotted IPv4 addresses of the interfaces that are up, loopback included, each once, in interface order.
// Empty where the platform has no such list (the web build).
std::vector<std::string> local_ipv4_addresses();

}  // namespace engine
