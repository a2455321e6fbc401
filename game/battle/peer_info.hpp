// PeerInfo: the hello record a peer sends on connecting ({"version", "species", "name", "profile"}), and
// its check. A hello comes from another player's program, which may be modified: every field is checked
// for its kind and every number held to what a real career can reach before a fighter is made from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

class GameState;

// The hello record with exactly its keys in their order.
engine::Dictionary make_peer_info(int64_t version, const std::string& species, const std::string& name,
                                  const engine::Dictionary& profile);

// The profile's numbers as a career can produce them: from every stat at 1 to every stat at 9999, with
// the drinks, the house cheer, the form modifiers and the immortal caveats applied.
struct ProfileBounds {
    double low, high;
    bool whole;
};
ProfileBounds profile_bounds(std::string_view key);

struct PeerInfoCheck {
    engine::Dictionary info;           // rebuilt: known keys only, numbers clamped
    std::vector<std::string> clamped;  // the profile keys (and "name") that had to change
};

// A hello record of the right shape, rebuilt and clamped; nullopt for anything else (not a map, a key
// missing or of the wrong kind). The version and species are the caller's to judge.
std::optional<PeerInfoCheck> check_peer_info_detailed(const engine::Variant& value);
std::optional<engine::Dictionary> check_peer_info(const engine::Variant& value);

// The profile as the wire carries it: the school techniques keyed by their range as text.
engine::Dictionary wire_profile(const engine::Dictionary& profile);

}  // namespace vostrel
