/*
 * Asks the machine running the test for its IPv4 addresses and checks that loopback is among them
 * and that each entry has dotted form and appears once.
 */
#include "engine/net/local_addresses.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

TEST(LocalAddresses, ListsDottedIpv4AddressesOnceEach) {
    const std::vector<std::string> addresses = local_ipv4_addresses();
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(std::count(address.begin(), address.end(), '.'), 3);
        EXPECT_EQ(address.find(':'), std::string::npos);
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), address), 1);
    }
}

}  // namespace
}  // namespace engine
