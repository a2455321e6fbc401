// Tex: the game's procedural textures (noise albedo and normal maps, masonry, grass, dirt, wood, shingles,
// a checkerboard, sand, the arena floor and its wear decal, banners, crowd strips), each painted by a pure
// function of its arguments and kept under its TextureCacheKey in three layers: the run's memo, the bakes
// shipped under assets/generated_textures_v1/<md5>.png, and the per-user PNG cache
// <user data>/texcache_v2/<md5>.png (not on the web build, which paints what no bake covers).
// A texture from the memo is one object for every caller: callers never change its pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/variant.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace vostrel {

constexpr const char* TEXTURE_BAKE_DIR = "assets/generated_textures_v1";
constexpr const char* TEXTURE_CACHE_FOLDER = "texcache_v2";

// The three layers behind Tex. Main thread only.
class TextureCache {
public:
    // user_dir "" means <engine::user_data_dir()>/texcache_v2, asked at each use; web skips that layer.
    explicit TextureCache(std::string bake_dir = TEXTURE_BAKE_DIR, std::string user_dir = "",
                          bool web = default_web());

    // The run's one cache, used by Tex.
    static TextureCache& instance();
    static bool default_web();

    // Memo, then shipped bake, then (not on the web) a per-user PNG of exactly this size and format;
    // nullptr when the key must be painted.
    std::shared_ptr<engine::Texture> find(const std::string& key, int width, int height,
                                          engine::ImageFormat format);
    // A freshly painted image: saved as the per-user PNG (not on the web; a failed save is ignored),
    // then made a mipmapped texture and memoised.
    std::shared_ptr<engine::Texture> store(const std::string& key, engine::Image image);
    // find, else paint (nothing painted stays unmemoised) and store.
    std::shared_ptr<engine::Texture> obtain(const std::string& key, int width, int height,
                                            engine::ImageFormat format,
                                            const std::function<std::optional<engine::Image>()>& paint);

    std::string bake_path(const std::string& key) const;
    std::string user_path(const std::string& key) const;
    bool is_web() const { return web_; }
    // Images painted by this cache (tests).
    int paint_count() const { return paints_; }

private:
    std::string user_folder() const;

    std::string bake_dir_;
    std::string user_dir_;
    bool web_ = false;
    int paints_ = 0;
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> memo_;
};

// The text form of a colour in a key: "(r, g, b, a)", each component printed "%.4f" with trailing zeros
// and then a trailing "." removed, so colours that differ beyond the fourth decimal share a key.
std::string color_key_text(engine::Color color);

class Tex {
public:
    static constexpr engine::Color MASONRY_BASE{0.62f, 0.6f, 0.54f, 1};
    static constexpr engine::Color MASONRY_MORTAR{0.4f, 0.39f, 0.36f, 1};
    static constexpr engine::Color WOOD_BASE{0.55f, 0.4f, 0.26f, 1};
    static constexpr engine::Color SHINGLES_BASE{0.48f, 0.3f, 0.24f, 1};
    static constexpr engine::Color CHECKER_LIGHT{0.9f, 0.87f, 0.8f, 1};
    static constexpr engine::Color CHECKER_DARK{0.78f, 0.66f, 0.42f, 1};
    static constexpr engine::Color SAND_BASE{0.7f, 0.58f, 0.38f, 1};
    static constexpr engine::Color ARENA_FLOOR_BASE{0.6f, 0.53f, 0.41f, 1};
    static constexpr engine::Color ARENA_FLOOR_GROUT{0.31f, 0.28f, 0.23f, 1};
    static constexpr engine::Color BANNER_CLOTH{0.46f, 0.08f, 0.1f, 1};
    static constexpr engine::Color BANNER_GOLD{0.78f, 0.66f, 0.34f, 1};

    // ---- generators: a texture, or nullptr where said ----
    static std::shared_ptr<engine::Texture> noise_albedo(double frequency, int64_t seed_value, int size = 512,
                                                         double lo = 0.72, double hi = 1.0);
    static std::shared_ptr<engine::Texture> noise_normal(double frequency, int64_t seed_value, int size = 512,
                                                         double bump = 0.6);
    // nullptr for an absent albedo or one without an image (an off-screen view's texture); not memoised.
    static std::shared_ptr<engine::Texture> normal_from_albedo(const std::shared_ptr<engine::Texture>& albedo,
                                                               const std::string& key, double bump = 2.0);
    static std::shared_ptr<engine::Texture> masonry(int size = 512, int courses = 8, int per_course = 4,
                                                    engine::Color base = MASONRY_BASE,
                                                    engine::Color mortar = MASONRY_MORTAR, int64_t seed_value = 5);
    static std::shared_ptr<engine::Texture> grass(int size = 512, int64_t seed_value = 31);
    static std::shared_ptr<engine::Texture> dirt(int size = 512, int64_t seed_value = 57);
    static std::shared_ptr<engine::Texture> wood(int size = 512, int planks = 7, engine::Color base = WOOD_BASE,
                                                 int64_t seed_value = 33);
    static std::shared_ptr<engine::Texture> shingles(int size = 512, int rows = 9,
                                                     engine::Color base = SHINGLES_BASE, int64_t seed_value = 37);
    static std::shared_ptr<engine::Texture> checker(int size = 512, int squares = 4,
                                                    engine::Color light = CHECKER_LIGHT,
                                                    engine::Color dark = CHECKER_DARK, int64_t seed_value = 14);
    static std::shared_ptr<engine::Texture> sand(int size = 512, engine::Color base = SAND_BASE,
                                                 int64_t seed_value = 9);
    static std::shared_ptr<engine::Texture> arena_floor(int size = 512, int stones = 6,
                                                        engine::Color base = ARENA_FLOOR_BASE,
                                                        engine::Color grout = ARENA_FLOOR_GROUT,
                                                        int64_t seed_value = 17);
    static std::shared_ptr<engine::Texture> arena_wear(int size = 512, int64_t seed_value = 23);
    static std::shared_ptr<engine::Texture> banner(int w = 256, int h = 512, engine::Color cloth = BANNER_CLOTH,
                                                   engine::Color gold = BANNER_GOLD, int64_t seed_value = 3);
    static std::shared_ptr<engine::Texture> crowd_strip(int w = 512, int h = 160, int rows = 1, int per_row = 6,
                                                        int64_t seed_value = 21);

    // ---- keys (TextureCacheKey) ----
    static std::string noise_albedo_key(double frequency, int64_t seed_value, int size, double lo, double hi);
    static std::string noise_normal_key(double frequency, int64_t seed_value, int size, double bump);
    static std::string normal_from_albedo_key(const std::string& key, double bump);
    static std::string masonry_key(int size, int courses, int per_course, engine::Color base,
                                   engine::Color mortar, int64_t seed_value);
    static std::string grass_key(int size, int64_t seed_value);
    static std::string dirt_key(int size, int64_t seed_value);
    static std::string wood_key(int size, int planks, engine::Color base, int64_t seed_value);
    static std::string shingles_key(int size, int rows, engine::Color base, int64_t seed_value);
    static std::string checker_key(int size, int squares, engine::Color light, engine::Color dark,
                                   int64_t seed_value);
    static std::string sand_key(int size, engine::Color base, int64_t seed_value);
    static std::string arena_floor_key(int size, int stones, engine::Color base, engine::Color grout,
                                       int64_t seed_value);
    static std::string arena_wear_key(int size, int64_t seed_value);
    static std::string banner_key(int w, int h, engine::Color cloth, engine::Color gold, int64_t seed_value);
    static std::string crowd_strip_key(int w, int h, int rows, int per_row, int64_t seed_value);
};

}  // namespace vostrel
