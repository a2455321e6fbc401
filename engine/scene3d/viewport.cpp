#include "engine/scene3d/viewport.hpp"

#include <vector>

#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/visual_instance.hpp"
#include "engine/scene3d/world_environment.hpp"

namespace engine {

namespace {

// Calls visit on each node of the world under `node` (not `node` itself), skipping the inside of other
// views: the world of an off-screen view is its own. For views outside a tree, which keep no lists.
template <typename F>
void walk_world(const Node& node, F&& visit) {
    for (Node* child : node.children()) {
        if (node_cast<Viewport>(child) != nullptr) continue;
        if (!visit(*child)) continue;
        walk_world(*child, visit);
    }
}

void collect_branch(const Node& node, const Transform3D& parent_global, bool parent_is_3d, RenderFrame& frame) {
    for (Node* child : node.children()) {
        if (node_cast<Viewport>(child) != nullptr) continue;
        if (auto* n3 = node_cast<Node3D>(child)) {
            if (!n3->is_visible()) continue;        // hidden: the whole branch is
            const Transform3D global =
                (parent_is_3d && !n3->is_top_level()) ? parent_global * n3->transform() : n3->transform();
            if (auto* visual = node_cast<VisualInstance3D>(n3)) visual->collect(frame, global);
            collect_branch(*child, global, true, frame);
        } else {
            collect_branch(*child, Transform3D(), false, frame);
        }
    }
}

// The views of the tree other than the one whose world is `world`: what lies inside them is theirs.
std::vector<const Node*> other_views(SceneTree& tree, const Node& world) {
    std::vector<const Node*> views;
    for (Viewport* view : tree.nodes_of<Viewport>())
        if (view != &world) views.push_back(view);
    return views;
}

bool is_one_of(const Node* node, const std::vector<const Node*>& nodes) {
    for (const Node* n : nodes)
        if (n == node) return true;
    return false;
}

// Whether node lies in world: below it, and neither inside another view nor one itself.
bool in_world(const Node& node, const Node& world, const std::vector<const Node*>& views) {
    for (const Node* at = &node; at != nullptr; at = at->parent()) {
        if (at == &world) return at != &node;
        if (is_one_of(at, views)) return false;
    }
    return false;
}

// Whether what lies under node is drawn in world (node is world, or lies in it with no hidden 3D node
// from it up to world), and whether node is 3D with the global transform collect_branch gives it: its
// own composed with its 3D parents' up to a top-level node or one that is not 3D.
bool place_in_world(const Node& node, const Node& world, const std::vector<const Node*>& views, bool& is_3d,
                    Transform3D& global) {
    is_3d = false;
    if (&node == &world) return true;
    if (is_one_of(&node, views)) return false;
    const Node3D* self = node_cast<Node3D>(&node);
    if (self != nullptr && !self->is_visible()) return false;
    is_3d = self != nullptr;
    global = is_3d ? self->transform() : Transform3D();
    bool composing = is_3d && !self->is_top_level();
    for (const Node* at = node.parent(); at != nullptr; at = at->parent()) {
        if (at == &world) return true;
        if (is_one_of(at, views)) return false;
        const Node3D* parent = node_cast<Node3D>(at);
        if (parent == nullptr) {
            composing = false;
            continue;
        }
        if (!parent->is_visible()) return false;
        if (composing) {
            global = parent->transform() * global;
            composing = !parent->is_top_level();
        }
    }
    return false;
}

// The place of the last parent asked about: visuals in tree order mostly share their parent with the one
// before, so each parent's chain is worked out once.
struct ParentPlace {
    const Node* parent = nullptr;
    bool drawn = false;
    bool is_3d = false;
    Transform3D global;
};

bool place_visual(const VisualInstance3D& visual, const Node& world, const std::vector<const Node*>& views,
                  ParentPlace& last, Transform3D& global) {
    const Node* parent = visual.parent();
    if (parent == nullptr || !visual.is_visible()) return false;
    if (parent != last.parent) {
        last.parent = parent;
        last.drawn = place_in_world(*parent, world, views, last.is_3d, last.global);
    }
    if (!last.drawn) return false;
    global = last.is_3d && !visual.is_top_level() ? last.global * visual.transform() : visual.transform();
    return true;
}

}  // namespace

Viewport::Viewport(std::string name) : Node(std::move(name)) {}

Viewport::~Viewport() = default;

Viewport* Viewport::of(const Node* node) {
    if (node == nullptr) return nullptr;
    for (const Node* n = node->parent(); n != nullptr; n = n->parent()) {
        if (auto* view = node_cast<Viewport>(n)) return const_cast<Viewport*>(view);
    }
    if (auto* self = node_cast<Viewport>(node); self != nullptr && self->is_main()) {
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
    const Node& world = world_root();
    if (SceneTree* t = tree()) {
        const std::vector<const Node*> views = other_views(*t, world);
        for (Camera3D* cam : t->nodes_of<Camera3D>())
            if (in_world(*cam, world, views)) return cam;
        return nullptr;
    }
    Camera3D* first = nullptr;
    walk_world(world, [&](const Node& node) {
        if (first != nullptr) return false;
        if (auto* cam = node_cast<Camera3D>(&node)) first = const_cast<Camera3D*>(cam);
        return first == nullptr;
    });
    return first;
}

void Viewport::set_camera(Camera3D* camera) { camera_ = Weak<Camera3D>(camera); }

const Environment* Viewport::environment() const {
    if (const Camera3D* cam = camera(); cam != nullptr && cam->environment) return cam->environment.get();
    const Node& world = world_root();
    if (SceneTree* t = tree()) {
        const std::vector<const Node*> views = other_views(*t, world);
        for (WorldEnvironment* we : t->nodes_of<WorldEnvironment>())
            if (we->environment && in_world(*we, world, views)) return we->environment.get();
        return nullptr;
    }
    const Environment* found = nullptr;
    walk_world(world, [&](const Node& node) {
        if (found != nullptr) return false;
        if (auto* we = node_cast<WorldEnvironment>(&node); we != nullptr && we->environment) {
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
    SceneTree* t = tree();
    if (t == nullptr) {
        collect_branch(world, Transform3D(), false, frame);
        return;
    }
    // The tree's list of visuals, in tree order: no walk over the nodes that draw nothing.
    const std::vector<const Node*> views = other_views(*t, world);
    ParentPlace last;
    Transform3D global;
    for (VisualInstance3D* visual : t->nodes_of<VisualInstance3D>())
        if (place_visual(*visual, world, views, last, global)) visual->collect(frame, global);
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

void Viewport::draw_offscreen_views(Node& world, Renderer& renderer) {
    SceneTree* t = tree();
    if (t == nullptr) return;
    // The off-screen views inside this world (and inside those), in tree order; each draws after the views
    // inside it, so that a view can show another one.
    std::vector<Weak<Viewport>> inside;
    for (Viewport* view : t->nodes_of<Viewport>())
        if (view != this && !view->main_ && world.is_ancestor_of(view)) inside.emplace_back(view);
    std::vector<Weak<Viewport>> open;  // views whose inner views are still being drawn
    const auto finish = [&renderer](Viewport& view) {
        if (view.update_mode == ViewUpdate::DISABLED) return;
        view.render_self(renderer);
        if (view.update_mode == ViewUpdate::ONCE) view.update_mode = ViewUpdate::DISABLED;
        view.frame_drawn.emit();
    };
    const auto close_until = [&](const Node* next) {
        while (!open.empty()) {
            Viewport* top = open.back().get();
            if (top != nullptr && next != nullptr && top->is_ancestor_of(next)) return;
            open.pop_back();
            if (top != nullptr) finish(*top);
        }
    };
    for (const Weak<Viewport>& weak : inside) {
        Viewport* view = weak.get();
        if (view == nullptr) continue;  // freed by a handler of an earlier view's frame_drawn
        close_until(view);
        open.push_back(weak);
    }
    close_until(nullptr);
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
