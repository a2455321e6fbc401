#include "engine/scene3d/viewport.hpp"

#include <vector>

#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/visual_instance.hpp"
#include "engine/scene3d/world_environment.hpp"

namespace engine {

namespace {

// Calls visit on each node of the world under `node` (not `node` itself), skipping the inside of other
// views: the world of an off-screen view is its own.
template <typename F>
void walk_world(const Node& node, F&& visit) {
    for (Node* child : node.children()) {
        if (dynamic_cast<const Viewport*>(child) != nullptr) continue;
        if (!visit(*child)) continue;
        walk_world(*child, visit);
    }
}

void collect_branch(const Node& node, const Transform3D& parent_global, bool parent_is_3d, RenderFrame& frame) {
    for (Node* child : node.children()) {
        if (dynamic_cast<const Viewport*>(child) != nullptr) continue;
        if (auto* n3 = dynamic_cast<const Node3D*>(child)) {
            if (!n3->is_visible()) continue;        // hidden: the whole branch is
            const Transform3D global =
                (parent_is_3d && !n3->is_top_level()) ? parent_global * n3->transform() : n3->transform();
            if (auto* visual = dynamic_cast<const VisualInstance3D*>(n3)) visual->collect(frame, global);
            collect_branch(*child, global, true, frame);
        } else {
            collect_branch(*child, Transform3D(), false, frame);
        }
    }
}

}  // namespace

Viewport::Viewport(std::string name) : Node(std::move(name)) {}

Viewport::~Viewport() = default;

Viewport* Viewport::of(const Node* node) {
    if (node == nullptr) return nullptr;
    for (const Node* n = node->parent(); n != nullptr; n = n->parent()) {
        if (auto* view = dynamic_cast<const Viewport*>(n)) return const_cast<Viewport*>(view);
    }
    if (auto* self = dynamic_cast<const Viewport*>(node); self != nullptr && self->is_main()) {
        return const_cast<Viewport*>(self);
    }
    return main_of(node->tree());
}

Viewport* Viewport::main_of(const SceneTree* tree) {
    // The tree's Viewport service is its main view.
    return tree != nullptr ? tree->service<Viewport>() : nullptr;
}

void Viewport::set_main(bool main) {
    if (main == main_) return;
    if (is_inside_tree()) exit_tree();
    main_ = main;
    if (is_inside_tree()) enter_tree();
}

void Viewport::enter_tree() {
    if (!main_) return;
    tree()->set_service<Viewport>(this);
    draw_hook_ = tree()->add_stage_hook(FrameStage::DRAW, [this](double, double) { draw(); }, stage_order::VIEWS, this);
}

void Viewport::exit_tree() {
    if (tree() != nullptr && tree()->service<Viewport>() == this) tree()->set_service<Viewport>(nullptr);
    if (draw_hook_ != 0 && tree() != nullptr) tree()->remove_stage_hook(draw_hook_);
    draw_hook_ = 0;
}

const Node& Viewport::world_root() const {
    if (main_ && tree() != nullptr) return *tree()->root();
    return *this;
}

Renderer* Viewport::renderer() const {
    if (renderer_ != nullptr || main_) return renderer_;
    const Viewport* main = main_of(tree());
    return main != nullptr ? main->renderer_ : nullptr;
}

void Viewport::set_size(int width, int height) {
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (texture_) texture_->set_view_size(width, height);
    size_changed.emit();
}

Camera3D* Viewport::camera() const {
    if (Camera3D* chosen = camera_.get(); chosen != nullptr && chosen->is_inside_tree() &&
                                           Viewport::of(chosen) == this) {
        return chosen;
    }
    Camera3D* first = nullptr;
    const Node& world = world_root();
    walk_world(world, [&](const Node& node) {
        if (first != nullptr) return false;
        if (auto* cam = dynamic_cast<const Camera3D*>(&node)) first = const_cast<Camera3D*>(cam);
        return first == nullptr;
    });
    return first;
}

void Viewport::set_camera(Camera3D* camera) { camera_ = Weak<Camera3D>(camera); }

const Environment* Viewport::environment() const {
    if (const Camera3D* cam = camera(); cam != nullptr && cam->environment) return cam->environment.get();
    const Environment* found = nullptr;
    const Node& world = world_root();
    walk_world(world, [&](const Node& node) {
        if (found != nullptr) return false;
        if (auto* we = dynamic_cast<const WorldEnvironment*>(&node); we != nullptr && we->environment) {
            found = we->environment.get();
        }
        return found == nullptr;
    });
    return found;
}

void Viewport::collect(RenderFrame& frame) const {
    frame.clear();
    frame.width = width_;
    frame.height = height_;
    frame.transparent_background = transparent_background;
    const Renderer* r = renderer();
    frame.clear_color = clear_color ? *clear_color
                        : r != nullptr ? r->settings().default_clear_color
                                       : Color{0.3f, 0.3f, 0.3f, 1};
    frame.environment = environment();
    frame.time_seconds = tree() != nullptr ? tree()->game_time() : 0.0;
    const Camera3D* cam = camera();
    if (cam == nullptr) return;                 // nothing to look through: background only
    frame.camera = cam->camera_data(aspect());
    const Node& world = world_root();
    collect_branch(world, Transform3D(), false, frame);
}

RenderTarget Viewport::target() const {
    RenderTarget t;
    t.id = main_ ? 0 : object_id();
    t.width = width_;
    t.height = height_;
    t.msaa = main_ ? 0 : msaa;
    t.transparent = transparent_background;
    t.life = life_;
    return t;
}

void Viewport::render_self(Renderer& renderer) {
    collect(frame_);
    frame_.canvas = canvas;
    renderer.render(frame_, target());
    ++frames_drawn_;
}

void Viewport::draw_offscreen_views(Node& node, Renderer& renderer) {
    for (Node* child : node.children()) {
        if (auto* view = dynamic_cast<Viewport*>(child); view != nullptr && !view->main_) {
            // Views inside views draw first, so that a view can show another one.
            view->draw_offscreen_views(*view, renderer);
            if (view->update_mode == ViewUpdate::DISABLED) continue;
            view->render_self(renderer);
            if (view->update_mode == ViewUpdate::ONCE) view->update_mode = ViewUpdate::DISABLED;
            view->frame_drawn.emit();
            continue;
        }
        draw_offscreen_views(*child, renderer);
    }
}

void Viewport::draw() {
    Renderer* r = renderer();
    if (r == nullptr) return;
    r->begin_frame();
    Node& world = const_cast<Node&>(world_root());
    draw_offscreen_views(world, *r);
    if (main_ || update_mode != ViewUpdate::DISABLED) {
        render_self(*r);
        if (!main_ && update_mode == ViewUpdate::ONCE) update_mode = ViewUpdate::DISABLED;
    }
    r->end_frame();
    frame_drawn.emit();
}

bool Viewport::capture(Image& out) const {
    Renderer* r = renderer();
    return r != nullptr && r->capture(target(), out);
}

std::shared_ptr<Texture> Viewport::texture() {
    if (!texture_) texture_ = Texture::for_view_target(main_ ? 0 : object_id(), width_, height_);
    return texture_;
}

}  // namespace engine
