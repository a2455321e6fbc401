/*
 * Finds or makes the game's generated textures. A Tex generator builds a text key from its
 * arguments and passes it to obtain with the expected size, the format and a callback that paints.
 * obtain asks find first and runs the callback only on a miss; store then saves the picture and
 * memoises it. All generators share the memo of the one instance, so calls with equal keys get the
 * same texture object. A key must therefore carry each argument that changes the pixels, in a
 * stable text form.
 */
#include "game/kit/tex.hpp"

#include <initializer_list>
#include <utility>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/crypto.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/features.hpp"
#include "game/kit/tex_painters.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::Image;
using engine::ImageFormat;
using engine::Texture;

// "%.4f" without trailing zeros, then without a trailing ".".
std::string component_text(float value) {
    // 0.62 prints as 0.6200 and is cut to 0.62; 1 goes from 1.0000 through "1." to 1. The trimmed
    // text is part of each key that holds a colour, and so of the file name hashed from it: a
    // change here makes existing bakes and cached PNGs of those keys unfindable.
    std::string text = engine::strf("%.4f", static_cast<double>(value));
    const size_t dot = text.find('.');
    // Infinity and NaN print without a point and are returned as they stand.
    if (dot == std::string::npos) return text;
    size_t end = text.size();
    while (end > dot + 1 && text[end - 1] == '0') --end;
    // The loop stops right after the point, so a whole number still ends in it and loses one more
    // character.
    if (end == dot + 1) --end;
    text.resize(end);
    return text;
}

// Loaded and freshly painted images both pass through here, so a texture gets the same settings
// whichever layer it came from.
std::shared_ptr<Texture> mipmapped(Image image) { return Texture::from_image(std::move(image), true); }

}  // namespace

// ---- TextureCache ----

TextureCache::TextureCache(std::string bake_dir, std::string user_dir, bool web)
    : bake_dir_(std::move(bake_dir)), user_dir_(std::move(user_dir)), web_(web) {}

// Built on the first call with the default folders and platform check, then kept until the program
// ends. Nothing erases a memo entry, so the textures in it stay alive as long as the cache.
TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

bool TextureCache::default_web() { return engine::has_feature("web"); }

std::string TextureCache::user_folder() const {
    if (!user_dir_.empty()) return user_dir_;
    return engine::user_data_dir() + "/" + TEXTURE_CACHE_FOLDER;
}

// Keys contain characters such as | that do not suit file names; the hash gives 32 hex digits
// instead. user_path uses the same name, so a PNG from the per-user cache can serve as the bake of
// its key without being renamed.
std::string TextureCache::bake_path(const std::string& key) const {
    return bake_dir_ + "/" + engine::md5_hex(key) + ".png";
}

std::string TextureCache::user_path(const std::string& key) const {
    return user_folder() + "/" + engine::md5_hex(key) + ".png";
}

// Goes from the cheapest layer to the slowest and memoises what it loads, so later calls for the
// key end at the first lookup. A memo hit ignores width, height and format: there the key alone
// decides.
std::shared_ptr<Texture> TextureCache::find(const std::string& key, int width, int height, ImageFormat format) {
    const auto memo = memo_.find(key);
    if (memo != memo_.end()) return memo->second;

    // Existence first: a missing bake is the usual case and must stay silent.
    const std::string bake = engine::resolve_asset(bake_path(key));
    if (engine::file_exists(bake)) {
        // A bake is taken at whatever size and format it has; only one that does not decode falls
        // through to the next layers.
        if (std::optional<Image> image = Image::load_png(bake)) {
            std::shared_ptr<Texture> texture = mipmapped(std::move(*image));
            memo_[key] = texture;
            return texture;
        }
    }
    if (web_) return nullptr;

    // A file of another size or channel count (an older painter, a damaged write) is painted again.
    const std::string cached = user_path(key);
    if (engine::file_exists(cached)) {
        std::optional<Image> image = Image::load_png(cached);
        // The format test matters for pictures with transparency: an arena_wear PNG that lost its
        // alpha channel does not match RGBA8 and is painted again.
        if (image && image->width() == width && image->height() == height && image->format() == format) {
            std::shared_ptr<Texture> texture = mipmapped(std::move(*image));
            memo_[key] = texture;
            return texture;
        }
    }
    return nullptr;
}

std::shared_ptr<Texture> TextureCache::store(const std::string& key, Image image) {
    // The PNG is written before the image is moved into the texture, because the move takes the
    // pixels away. A folder that cannot be made does not stop the rest: the texture is still
    // memoised, and the cost is another paint in the next run if no bake covers the key.
    if (!web_) {
        const std::string folder = user_folder();
        if (engine::make_dirs(folder)) image.save_png(user_path(key), engine::PngCompression::FAST);
    }
    std::shared_ptr<Texture> texture = mipmapped(std::move(image));
    memo_[key] = texture;
    return texture;
}

// paint is called at most once and before this function returns, which is why the generators can
// let their callbacks capture arguments by reference.
std::shared_ptr<Texture> TextureCache::obtain(const std::string& key, int width, int height, ImageFormat format,
                                              const std::function<std::optional<Image>()>& paint) {
    if (std::shared_ptr<Texture> found = find(key, width, height, format)) return found;
    std::optional<Image> image = paint();
    // A refused or empty picture leaves nothing in the count, the files or the memo, so the next
    // call for the key tries to paint again.
    if (!image || image->is_empty()) return nullptr;
    ++paints_;
    return store(key, std::move(*image));
}

// MASONRY_BASE becomes "(0.62, 0.6, 0.54, 1)". Alpha is written too, so colours that differ in
// alpha alone have separate keys.
std::string color_key_text(Color color) {
    // Appended rather than "(" + text: g++ 12 at -O3 takes that for an overlapping copy (-Wrestrict).
    std::string text = "(";
    for (float component : {color.r, color.g, color.b}) text.append(component_text(component)).append(", ");
    return text.append(component_text(color.a)).append(")");
}

// ---- keys ----

std::string Tex::noise_albedo_key(double frequency, int64_t seed_value, int size, double lo, double hi) {
    // Frequency 0.02, seed 5, size 512 and the default range give
    // noise_a|0.0200|5|512|0.720|1.000. Frequencies that agree to four decimals, or ranges that
    // agree to three, share a key and hence a texture.
    return engine::strf("noise_a|%.4f|%d|%d|%.3f|%.3f", frequency, seed_value, size, lo, hi);
}

std::string Tex::noise_normal_key(double frequency, int64_t seed_value, int size, double bump) {
    return engine::strf("noise_n|%.4f|%d|%d|%.3f", frequency, seed_value, size, bump);
}

std::string Tex::normal_from_albedo_key(const std::string& key, double bump) {
    // The source key goes in whole: grass_key(512, 31) with bump 2.0 gives
    // nrm_from|grass|512|31|2.00.
    return engine::strf("nrm_from|%s|%.2f", key, bump);
}

std::string Tex::masonry_key(int size, int courses, int per_course, Color base, Color mortar, int64_t seed_value) {
    // The leading word keeps generators apart when their numbers are equal, as in grass|512|31 and
    // dirt|512|31. The order of the fields is fixed: swapping two of them would make old files
    // answer for other arguments.
    return engine::strf("masonry|%d|%d|%d|%s|%s|%d", size, courses, per_course, color_key_text(base),
                        color_key_text(mortar), seed_value);
}

std::string Tex::grass_key(int size, int64_t seed_value) { return engine::strf("grass|%d|%d", size, seed_value); }

std::string Tex::dirt_key(int size, int64_t seed_value) { return engine::strf("dirt|%d|%d", size, seed_value); }

std::string Tex::wood_key(int size, int planks, Color base, int64_t seed_value) {
    return engine::strf("wood|%d|%d|%s|%d", size, planks, color_key_text(base), seed_value);
}

std::string Tex::shingles_key(int size, int rows, Color base, int64_t seed_value) {
    return engine::strf("shingles|%d|%d|%s|%d", size, rows, color_key_text(base), seed_value);
}

std::string Tex::checker_key(int size, int squares, Color light, Color dark, int64_t seed_value) {
    return engine::strf("checker|%d|%d|%s|%s|%d", size, squares, color_key_text(light), color_key_text(dark),
                        seed_value);
}

std::string Tex::sand_key(int size, Color base, int64_t seed_value) {
    return engine::strf("sand|%d|%s|%d", size, color_key_text(base), seed_value);
}

std::string Tex::arena_floor_key(int size, int stones, Color base, Color grout, int64_t seed_value) {
    return engine::strf("arena_floor|%d|%d|%s|%s|%d", size, stones, color_key_text(base), color_key_text(grout),
                        seed_value);
}

std::string Tex::arena_wear_key(int size, int64_t seed_value) {
    return engine::strf("arena_wear|%d|%d", size, seed_value);
}

std::string Tex::banner_key(int w, int h, Color cloth, Color gold, int64_t seed_value) {
    return engine::strf("banner|%d|%d|%s|%s|%d", w, h, color_key_text(cloth), color_key_text(gold), seed_value);
}

std::string Tex::crowd_strip_key(int w, int h, int rows, int per_row, int64_t seed_value) {
    return engine::strf("crowd|%d|%d|%d|%d|%d", w, h, rows, per_row, seed_value);
}

// ---- generators ----

std::shared_ptr<Texture> Tex::noise_albedo(double frequency, int64_t seed_value, int size, double lo, double hi) {
    // The key describes the arguments, not the painter's code. After a change to a painter, a bake
    // or a matching cached PNG under the old key is still returned until the key or the folder
    // changes.
    return TextureCache::instance().obtain(noise_albedo_key(frequency, seed_value, size, lo, hi), size, size,
                                           ImageFormat::RGB8,
                                           [&] { return paint_noise_albedo(frequency, seed_value, size, lo, hi); });
}

std::shared_ptr<Texture> Tex::noise_normal(double frequency, int64_t seed_value, int size, double bump) {
    return TextureCache::instance().obtain(noise_normal_key(frequency, seed_value, size, bump), size, size,
                                           ImageFormat::RGB8,
                                           [&] { return paint_noise_normal(frequency, seed_value, size, bump); });
}

std::shared_ptr<Texture> Tex::normal_from_albedo(const std::shared_ptr<Texture>& albedo, const std::string& key,
                                                 double bump) {
    // The albedo's pixels take no part in the lookup, so the key has to identify them: a second
    // albedo under the same key and bump gets the first one's normal map. image refers into the
    // albedo, which the caller's pointer keeps alive while the painter reads it.
    if (albedo == nullptr || albedo->image().is_empty()) return nullptr;
    const Image& image = albedo->image();
    return TextureCache::instance().obtain(normal_from_albedo_key(key, bump), image.width(), image.height(),
                                           ImageFormat::RGB8,
                                           [&] { return paint_normal_from_albedo(image, bump); });
}

std::shared_ptr<Texture> Tex::masonry(int size, int courses, int per_course, Color base, Color mortar,
                                      int64_t seed_value) {
    return TextureCache::instance().obtain(
        masonry_key(size, courses, per_course, base, mortar, seed_value), size, size, ImageFormat::RGB8,
        [&] { return paint_masonry(size, courses, per_course, base, mortar, seed_value); });
}

std::shared_ptr<Texture> Tex::grass(int size, int64_t seed_value) {
    return TextureCache::instance().obtain(grass_key(size, seed_value), size, size, ImageFormat::RGB8,
                                           [&] { return paint_grass(size, seed_value); });
}

std::shared_ptr<Texture> Tex::dirt(int size, int64_t seed_value) {
    return TextureCache::instance().obtain(dirt_key(size, seed_value), size, size, ImageFormat::RGB8,
                                           [&] { return paint_dirt(size, seed_value); });
}

std::shared_ptr<Texture> Tex::wood(int size, int planks, Color base, int64_t seed_value) {
    return TextureCache::instance().obtain(wood_key(size, planks, base, seed_value), size, size, ImageFormat::RGB8,
                                           [&] { return paint_wood(size, planks, base, seed_value); });
}

std::shared_ptr<Texture> Tex::shingles(int size, int rows, Color base, int64_t seed_value) {
    return TextureCache::instance().obtain(shingles_key(size, rows, base, seed_value), size, size,
                                           ImageFormat::RGB8,
                                           [&] { return paint_shingles(size, rows, base, seed_value); });
}

std::shared_ptr<Texture> Tex::checker(int size, int squares, Color light, Color dark, int64_t seed_value) {
    return TextureCache::instance().obtain(checker_key(size, squares, light, dark, seed_value), size, size,
                                           ImageFormat::RGB8,
                                           [&] { return paint_checker(size, squares, light, dark, seed_value); });
}

std::shared_ptr<Texture> Tex::sand(int size, Color base, int64_t seed_value) {
    return TextureCache::instance().obtain(sand_key(size, base, seed_value), size, size, ImageFormat::RGB8,
                                           [&] { return paint_sand(size, base, seed_value); });
}

std::shared_ptr<Texture> Tex::arena_floor(int size, int stones, Color base, Color grout, int64_t seed_value) {
    return TextureCache::instance().obtain(
        arena_floor_key(size, stones, base, grout, seed_value), size, size, ImageFormat::RGB8,
        [&] { return paint_arena_floor(size, stones, base, grout, seed_value); });
}

std::shared_ptr<Texture> Tex::arena_wear(int size, int64_t seed_value) {
    // RGBA8, since the wear lies over the floor as a decal and its alpha says how strongly it
    // covers.
    return TextureCache::instance().obtain(arena_wear_key(size, seed_value), size, size, ImageFormat::RGBA8,
                                           [&] { return paint_arena_wear(size, seed_value); });
}

std::shared_ptr<Texture> Tex::banner(int w, int h, Color cloth, Color gold, int64_t seed_value) {
    return TextureCache::instance().obtain(banner_key(w, h, cloth, gold, seed_value), w, h, ImageFormat::RGB8,
                                           [&] { return paint_banner(w, h, cloth, gold, seed_value); });
}

std::shared_ptr<Texture> Tex::crowd_strip(int w, int h, int rows, int per_row, int64_t seed_value) {
    return TextureCache::instance().obtain(crowd_strip_key(w, h, rows, per_row, seed_value), w, h,
                                           ImageFormat::RGBA8,
                                           [&] { return paint_crowd_strip(w, h, rows, per_row, seed_value); });
}

}  // namespace vostrel
