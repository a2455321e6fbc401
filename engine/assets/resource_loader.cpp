/*
 * Moves load jobs from the main thread to workers and their results back, through two queues
 * guarded by one mutex. request() marks the cache entry and queues a job, a worker runs
 * load_now(), and update() passes each result to take_over(), which settles the entry.
 * load_model() and load_texture() skip the queues and call the last two steps directly. The cache
 * itself has no lock, so workers must not touch it.
 */
#include "engine/assets/resource_loader.hpp"

#include <optional>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/gltf_import.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"

namespace engine {

// What a worker hands to the main thread: plain data only.
struct ResourceLoader::Result {
    // The path as it was asked for, not the resolved file; take_over() finds the cache entry and
    // the hooks by it.
    std::string path;
    Kind kind = Kind::MODEL;
    std::optional<ModelData> model;
    std::optional<Image> image;
    std::string error;
    std::vector<std::string> warnings;
};

namespace {

// Only `text` is folded to lower case, so the suffix must be given in lower case: "Door.GLB"
// matches ".glb". The folding covers A to Z alone.
bool ends_with(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

}  // namespace

int ResourceLoader::default_thread_count() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    return 2;
#endif
}

ResourceLoader::ResourceLoader(int threads) : thread_count_(threads < 0 ? 0 : threads) {}

ResourceLoader::~ResourceLoader() {
    {
        // The flag is set under the lock so that a worker cannot test it, miss the change and then
        // sleep through the wake-up below.
        std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // A worker in the middle of a file finishes it before it sees the flag, so this can block for
    // the length of one load. The members the workers use must outlive this loop.
    for (std::thread& worker : workers_) worker.join();
    // The hook's callback holds `this`, so it must not stay in a tree that outlives the loader.
    if (SceneTree* tree = tree_.get(); tree != nullptr && hook_ != 0) tree->remove_stage_hook(hook_);
}

void ResourceLoader::attach(SceneTree& tree) {
    // Moving to another tree drops the old hook first; otherwise both trees would call update().
    if (SceneTree* old = tree_.get(); old != nullptr && hook_ != 0) old->remove_stage_hook(hook_);
    tree_ = Weak<SceneTree>(&tree);
    hook_ = tree.add_stage_hook(
        FrameStage::INPUT, [this](double, double) { update(); }, stage_order::RESOURCE_LOADS, &tree);
}

// Judges by the extension alone, without opening the file. `kind` is written only when the result
// is true.
bool ResourceLoader::kind_of(const std::string& path, Kind& kind) {
    if (ends_with(path, ".gltf") || ends_with(path, ".glb")) {
        kind = Kind::MODEL;
        return true;
    }
    if (ends_with(path, ".png") || ends_with(path, ".svg")) {
        kind = Kind::TEXTURE;
        return true;
    }
    return false;
}

bool ResourceLoader::exists(const std::string& path) const {
    return asset_exists(path);
}

ResourceLoader::Result ResourceLoader::load_now(const std::string& path, Kind kind) {
    Result result;
    result.path = path;
    result.kind = kind;
    // Cached under the asset path; read from whichever folder holds it. An SVG is read as the PNG the build
    // rasterised it into, beside it, so that no SVG reader is needed at run time.
    const std::string file = resolve_asset(ends_with(path, ".svg") ? path.substr(0, path.size() - 4) + ".png" : path);
    if (!file_exists(file)) {
        // take_over() compares against this exact word to tell an absent file from a broken one;
        // change both together.
        result.error = "missing";
    } else if (kind == Kind::MODEL) {
        GltfImport imported = import_gltf(file);
        result.model = std::move(imported.model);
        result.error = std::move(imported.error);
        result.warnings = std::move(imported.warnings);
    } else {
        result.image = Image::load_png(file);
        if (!result.image) result.error = "not a readable PNG";
    }
    return result;
}

// The body of each worker thread. It shares just the two queues and the quit flag with the main
// thread.
void ResourceLoader::work() {
    for (;;) {
        std::pair<std::string, Kind> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quitting_ || !jobs_.empty(); });
            // Tested before taking a job, so quitting wins over work that is still queued.
            if (quitting_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so that other workers and the main thread can use the queues
        // during a slow read.
        Result result = load_now(job.first, job.second);
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(result));
    }
}

bool ResourceLoader::request(const std::string& path) {
    Kind kind;
    // Checked before the entry is made, so an unsupported path leaves nothing in the cache and its
    // status stays INVALID.
    if (!kind_of(path, kind)) return false;
    Entry& entry = entries_[path];
    if (entry.status == ResourceStatus::IN_PROGRESS || entry.status == ResourceStatus::LOADED) return true;
    // A path that failed before comes here too: its old error is wiped and the file is tried
    // again.
    entry = Entry();
    entry.status = ResourceStatus::IN_PROGRESS;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(path, kind);
    }
    if (thread_count_ > 0) {
        // Workers start on the first request, so that a program that loads nothing runs no thread.
        while (static_cast<int>(workers_.size()) < thread_count_) workers_.emplace_back([this] { work(); });
        wake_.notify_one();
    }
    return true;
}

// Swaps the queues out under the lock and does the rest without it. A model hook may therefore
// call request() without deadlock; with no threads, a job queued that way waits for the next
// update().
void ResourceLoader::update() {
    std::vector<Result> finished;
    std::deque<std::pair<std::string, Kind>> here;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished.swap(done_);
        if (thread_count_ == 0) here.swap(jobs_);  // no threads: load here
    }
    for (const auto& [path, kind] : here) finished.push_back(load_now(path, kind));
    for (Result& result : finished) take_over(std::move(result));
}

void ResourceLoader::take_over(Result result) {
    // Creates the entry when load_model() or load_texture() was called for a path never requested.
    // A std::map reference stays valid if a hook adds other paths meanwhile.
    Entry& entry = entries_[result.path];
    if (entry.status == ResourceStatus::LOADED) return;  // loaded at once meanwhile
    for (const std::string& warning : result.warnings) log_warn("[assets] {}: {}", result.path, warning);
    // A model that was imported counts as loaded even if an error text came with it.
    if (result.kind == Kind::MODEL && result.model) {
        // Hooks are keyed by the asset path, not by the folder the file was found in (the generated
        // stand-ins live outside the working folder).
        entry.model = hooks_.make_model(std::move(*result.model), result.path);
        entry.status = ResourceStatus::LOADED;
    } else if (result.kind == Kind::TEXTURE && result.image) {
        entry.texture = Texture::from_image(std::move(*result.image));
        entry.texture->resource_name = result.path;
        entry.status = ResourceStatus::LOADED;
    } else {
        entry.status = ResourceStatus::FAILED;
        // The fallback keeps error() from being empty when a load gave neither a result nor a
        // reason.
        entry.error = result.error.empty() ? "unreadable" : result.error;
        if (entry.error == "missing") {
            report_missing_asset(result.path);  // once per path, however often it is asked for
        } else {
            log_warn("[assets] {} did not load: {}", result.path, entry.error);
        }
    }
}

ResourceStatus ResourceLoader::status(const std::string& path) const {
    auto found = entries_.find(path);
    return found != entries_.end() ? found->second.status : ResourceStatus::INVALID;
}

void ResourceLoader::release(const std::string& path) {
    auto found = entries_.find(path);
    // An entry in progress is kept, because its job still runs and request() relies on the status
    // to avoid queuing it twice.
    if (found != entries_.end() && found->second.status != ResourceStatus::IN_PROGRESS) entries_.erase(found);
}

std::string ResourceLoader::error(const std::string& path) const {
    auto found = entries_.find(path);
    return found != entries_.end() ? found->second.error : std::string();
}

std::shared_ptr<const Model> ResourceLoader::fetch_model(const std::string& path) const {
    auto found = entries_.find(path);
    return found != entries_.end() && found->second.status == ResourceStatus::LOADED ? found->second.model
                                                                                 : nullptr;
}

std::shared_ptr<Texture> ResourceLoader::fetch_texture(const std::string& path) const {
    auto found = entries_.find(path);
    return found != entries_.end() && found->second.status == ResourceStatus::LOADED ? found->second.texture
                                                                                 : nullptr;
}

std::shared_ptr<const Model> ResourceLoader::load_model(const std::string& path) {
    // A failed entry does not count as cached, so each call after a failure reads the file again.
    if (auto cached = fetch_model(path)) return cached;
    Kind kind;
    if (!kind_of(path, kind) || kind != Kind::MODEL) {
        log_warn("[assets] {} is not a glTF model", path);
        return nullptr;
    }
    // A background load of the same file may be under way; loading again here is simpler than waiting
    // for it, and its result, when it comes, finds the entry loaded and is dropped.
    take_over(load_now(path, kind));
    return fetch_model(path);
}

std::shared_ptr<Texture> ResourceLoader::load_texture(const std::string& path) {
    if (auto cached = fetch_texture(path)) return cached;
    Kind kind;
    if (!kind_of(path, kind) || kind != Kind::TEXTURE) {
        log_warn("[assets] {} is not a PNG or SVG texture", path);
        return nullptr;
    }
    take_over(load_now(path, kind));
    return fetch_texture(path);
}

}  // namespace engine
