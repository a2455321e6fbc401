// The clip vocabulary shared by the imported models, the fighters, the ranch actor, disc golf and the
// asset check: a clip is looked up by these exact names (imported names that differ are mapped onto them
// by RIG::alias), with the length windows the asset check holds imported clips to.
#pragma once

#include <array>
#include <string_view>

namespace vostrel {

// A clip's allowed length in seconds, for imported models.
struct ClipWindow {
    std::string_view name;
    double min_seconds;
    double max_seconds;
};

class ClipNames {
public:
    // ---- gaits; "idle" and "walk" loop and must stay in place ----
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view WALK = "walk";
    static constexpr std::string_view STRIDE = "stride";
    static constexpr std::string_view RUN = "run";
    static constexpr std::string_view HOP = "hop";
    static constexpr std::string_view FLY = "fly";
    static constexpr std::string_view SWIM = "swim";
    // A model without "walk" travels on a looping copy of the first of these it has.
    static constexpr std::array<std::string_view, 4> TRAVEL_FALLBACKS = {HOP, RUN, FLY, SWIM};

    // ---- attacks, named after the move id ----
    static constexpr std::string_view JAB = "jab";
    static constexpr std::string_view HOOK = "hook";
    static constexpr std::string_view BOLT = "bolt";
    static constexpr std::string_view BEAM = "beam";

    // ---- reactions and ceremonies ----
    static constexpr std::string_view HIT = "hit";
    static constexpr std::string_view HURT = "hurt";
    static constexpr std::string_view RECOIL = "recoil";
    static constexpr std::string_view STAGGER = "stagger";
    // Hit reactions, in the order a fighter looks for them.
    static constexpr std::array<std::string_view, 4> HIT_CLIPS = {HIT, HURT, RECOIL, STAGGER};
    static constexpr std::string_view KO = "ko";
    static constexpr std::string_view DEATH = "death";   // the filament's knock-out
    static constexpr std::string_view WIN = "win";
    static constexpr std::string_view SETTLE = "settle";  // the ranch's stop clip of some species

    // ---- the ranch antics and the lamp spirit's hat ----
    static constexpr std::array<std::string_view, 9> ANTICS = {
        "steam", "peek", "stretch", "wave_wink", "curious_orb", "sleepy_yawn", "silly_spin", "grumpy_huff",
        "laugh_giggle"};
    static constexpr std::string_view HAT_WALK = "hat_walk";
    static constexpr std::string_view HAT_RISE = "hat_rise";

    // ---- clips made at run time live in these libraries of the player ----
    static constexpr std::string_view LIBRARY_ARENA = "arena";              // baked performances
    static constexpr std::string_view LIBRARY_ARENA_TRAVEL = "arena_travel";  // looping travel copies
    static constexpr std::string_view LIBRARY_PERFORMANCE = "performance";  // fitted attack copies
    static constexpr std::string_view LIBRARY_LOCOMOTION = "locomotion";    // the traveller's reversed walk
    // A clip's pristine imported copy, kept on the clip itself under this meta key.
    static constexpr std::string_view META_ARENA_SOURCE = "arena_source";

    static constexpr std::string_view ARENA_KICK = "arena/kick";
    static constexpr std::string_view ARENA_PURR_HIT = "arena/purr_hit";
    static constexpr std::string_view ARENA_GHOST_READY_IDLE = "arena/ghost_ready_idle";
    static constexpr std::string_view ARENA_GHOST_GUARD_WALK = "arena/ghost_guard_walk";
    static constexpr std::string_view ARENA_GHOST_ENTRY_STRIDE = "arena/ghost_entry_stride";
    static constexpr std::string_view ARENA_GHOST_JAB = "arena/ghost_jab";
    static constexpr std::string_view ARENA_GHOST_HOOK = "arena/ghost_hook";

    // ---- what the asset check holds imported models to ----
    static constexpr std::array<ClipWindow, 9> WINDOWS = {{
        {IDLE, 1.5, 4.5},
        {WALK, 0.7, 1.5},
        {JAB, 0.6, 0.95},
        {HOOK, 0.85, 1.3},
        {BOLT, 0.8, 1.35},
        {BEAM, 0.9, 1.45},
        {HIT, 0.3, 0.75},
        {KO, 1.0, 1.9},
        {WIN, 1.2, 2.8},
    }};
    // A model missing one of these fails the asset check; one missing a warned clip poses it in code.
    static constexpr std::array<std::string_view, 7> REQUIRED = {IDLE, WALK, JAB, HOOK, HIT, KO, WIN};
    static constexpr std::array<std::string_view, 2> WARNED = {BOLT, BEAM};

    // The window of a clip name; nullptr for a clip without one.
    static constexpr const ClipWindow* window(std::string_view name) {
        for (const ClipWindow& w : WINDOWS)
            if (w.name == name) return &w;
        return nullptr;
    }
};

}  // namespace vostrel
