// Viewport: a view of a 3D world drawn by a renderer. The main view (one per tree, `set_main(true)`) draws
// the whole tree into the window, except what lies inside off-screen views; an off-screen view draws only
// its own children, into a texture of its own size (transparent background, multisampling, update mode),
// which the interface can show and which can be read back into an image.
//
// The main view draws itself at the end of every frame of its tree (the tree's draw stage): first every
// off-screen view that is due, then the main view, then `frame_drawn` is emitted.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class Camera3D;

enum class ViewUpdate { DISABLED, ONCE, ALWAYS };

class Viewport : public Node {
public:
    const char* type_name() const override { return "Viewport"; }
    explicit Viewport(std::string name = "Viewport");
    ~Viewport() override;

    // The view a node is drawn in: the nearest off-screen view above it, else the main view of its tree.
    static Viewport* of(const Node* node);
    static Viewport* main_of(const SceneTree* tree);

    bool is_main() const { return main_; }
    void set_main(bool main);

    // The renderer; an off-screen view without one uses its tree's main view's renderer.
    Renderer* renderer() const;
    void set_renderer(Renderer* renderer) { renderer_ = renderer; }

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return height_ > 0 ? static_cast<float>(width_) / height_ : 1.0f; }
    void set_size(int width, int height);
    Signal<> size_changed;

    bool transparent_background = false;
    int msaa = 0;                        // samples for off-screen views: 0, 2 or 4
    ViewUpdate update_mode = ViewUpdate::ALWAYS;
    // The colour where nothing is drawn and the environment gives no background; the renderer's default
    // clear colour when not set.
    std::optional<Color> clear_color;
    // The 2D layer drawn over this view, e.g. the Gui's draw list for the main view; not owned.
    const DrawList2D* canvas = nullptr;

    // The current camera: the one made current, else the first camera in the world (tree order).
    Camera3D* camera() const;
    void set_camera(Camera3D* camera);
    // The environment in effect: the current camera's, else the first WorldEnvironment's; may be null.
    const Environment* environment() const;

    // Fills frame with what this view shows now (no drawing).
    void collect(RenderFrame& frame) const;
    // Draws this view, and first the off-screen views inside its world that are due; emits frame_drawn.
    void draw();
    Signal<> frame_drawn;
    uint64_t frames_drawn() const { return frames_drawn_; }

    // The pixels as last drawn (row 0 at the top); false without a drawing renderer.
    bool capture(Image& out) const;
    // The colour output of an off-screen view, to show in the interface.
    std::shared_ptr<Texture> texture();
    RenderTarget target() const;

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    // The main view's world is the whole tree; an off-screen view's is its own children.
    const Node& world_root() const;
    void render_self(Renderer& renderer);
    void draw_offscreen_views(Node& node, Renderer& renderer);

    bool main_ = false;
    Renderer* renderer_ = nullptr;
    int width_ = 1280, height_ = 720;
    Weak<Camera3D> camera_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    HookId draw_hook_ = 0;
    uint64_t frames_drawn_ = 0;
    mutable RenderFrame frame_;
};

}  // namespace engine
