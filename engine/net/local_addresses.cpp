/*
 * Walks the system's interface list and collects the text form of the IPv4 addresses it finds.
 */
#include "engine/net/local_addresses.hpp"

#include <algorithm>

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

namespace engine {

std::vector<std::string> local_ipv4_addresses() {
    std::vector<std::string> out;
#ifndef __EMSCRIPTEN__
    ifaddrs* list = nullptr;
    // On failure there is no list to free, so returning here is enough.
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null test has to come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
    freeifaddrs(list);
#endif
    return out;
}

}  // namespace engine
