// ResourceLoader: loads models (.gltf, .glb) and textures (.png; an .svg as the PNG the build rasterised
// beside it) by path, in the background or at once, and keeps what it loaded in a cache for the rest of the
// run. Its worker threads are the only threads of the program: they build plain data only (no engine Object), and the main thread takes the results over in
// update(), which runs at the start of every frame of the tree it is attached to. So a background load
// reports LOADED on a later frame than the one that asked for it, never in the middle of one.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/model_hooks.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/texture.hpp"

namespace engine {

enum class ResourceStatus {
    INVALID,  // never requested, or not a kind of file this loader reads
    IN_PROGRESS,
    LOADED,
    FAILED,  // missing or unreadable; error() says why
};

class ResourceLoader {
public:
    // threads 0 loads on the main thread inside update() (the web build without threads does that).
    explicit ResourceLoader(int threads = default_thread_count());
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    static int default_thread_count();

    ModelHooks& hooks() { return hooks_; }
    // Runs update() at the start of every frame of the tree, until this loader or the tree is gone.
    void attach(SceneTree& tree);
    // Takes finished background loads over: runs the model hooks and fills the cache.
    void update();

    // Whether a file is there to load.
    bool exists(const std::string& path) const;
    // Starts a background load; nothing happens when the path is loading or loaded already. False when the
    // path is not a kind of file this loader reads.
    bool request(const std::string& path);
    ResourceStatus status(const std::string& path) const;
    // Why a load failed; empty otherwise.
    std::string error(const std::string& path) const;

    // Whether a finished load of the path is held in the cache.
    bool is_cached(const std::string& path) const { return status(path) == ResourceStatus::LOADED; }
    // Drops a finished load from the cache (a loading or unknown path is left alone); copies already handed
    // out stay valid, and the next load reads the file again.
    void release(const std::string& path);

    // What a finished load gave; nullptr when it is not LOADED (or of another kind).
    std::shared_ptr<const Model> fetch_model(const std::string& path) const;
    std::shared_ptr<Texture> fetch_texture(const std::string& path) const;

    // Loads now on this thread (the cache answers when it can); nullptr, logged, on failure.
    std::shared_ptr<const Model> load_model(const std::string& path);
    std::shared_ptr<Texture> load_texture(const std::string& path);

private:
    enum class Kind { MODEL, TEXTURE };
    struct Result;
    struct Entry {
        ResourceStatus status = ResourceStatus::INVALID;
        std::shared_ptr<const Model> model;
        std::shared_ptr<Texture> texture;
        std::string error;
    };

    static bool kind_of(const std::string& path, Kind& kind);
    static Result load_now(const std::string& path, Kind kind);
    void take_over(Result result);
    void work();

    ModelHooks hooks_;
    std::map<std::string, Entry> entries_;  // main thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, Kind>> jobs_;
    std::vector<Result> done_;
    bool quitting_ = false;
    std::vector<std::thread> workers_;
    int thread_count_ = 0;

    Weak<SceneTree> tree_;
    HookId hook_ = 0;
};

}  // namespace engine
