/*
 * Ties input to the scene tree's frame. Events pushed during a frame wait in a queue until the
 * input stage hook takes them, and each one updates the polled state before it is offered to
 * handlers. The draw stage hook then ends the input frame, so stamps made in the input stage stay
 * current until that point. The router registers itself as a service of the tree, which is how
 * of() finds it.
 */
#include "engine/platform/input_router.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

namespace {

// The nodes of the tree that implement Handler, in reverse pre-order, as weak handles: a handler may
// free others while the event is routed.
template <typename Handler>
std::vector<Weak<Node>> handlers_of(SceneTree& tree) {
    std::vector<Weak<Node>> found;
    // Handler types don't derive from Node, so this is a cross-cast from one base of the object to
    // another.
    for (Handler* handler : tree.nodes_of<Handler>()) found.emplace_back(dynamic_cast<Node*>(handler));
    std::reverse(found.begin(), found.end());
    return found;
}

}  // namespace

InputRouter::InputRouter(SceneTree& tree) : tree_(&tree) {
    tree.set_service<InputRouter>(this);
    input_hook_ = tree.add_stage_hook(FrameStage::INPUT, [this](double, double) { route_queued(); },
                                       stage_order::INPUT_ROUTING, this);
    draw_hook_ = tree.add_stage_hook(FrameStage::DRAW, [this](double, double) { input_.end_frame(); },
                                     stage_order::INPUT_FRAME_END, this);
}

InputRouter::~InputRouter() {
    // The tree may have gone first; then there is nothing left to detach from.
    if (SceneTree* tree = tree_.get()) {
        // Clears the service just when it is still this router, so one registered later stays in
        // place.
        if (tree->service<InputRouter>() == this) tree->set_service<InputRouter>(nullptr);
        tree->remove_stage_hook(input_hook_);
        tree->remove_stage_hook(draw_hook_);
    }
}

InputRouter* InputRouter::of(const SceneTree* tree) {
    return tree != nullptr ? tree->service<InputRouter>() : nullptr;
}

void InputRouter::route_queued() {
    std::vector<InputEvent> events;
    // Swapping empties the queue before routing. An event that a handler pushes meanwhile waits
    // for the next run, and the vector being walked isn't changed.
    events.swap(queued_);
    for (InputEvent& event : events) dispatch(std::move(event));
}

bool InputRouter::dispatch(InputEvent event) {
    input_.tag_actions(event);
    // Fed before any handler runs, so a handler that polls input() sees this event's effect. The
    // state is updated even when the event is later handled or there is no tree to route it in.
    input_.feed(event);
    SceneTree* tree = tree_.get();
    if (tree == nullptr || tree->root() == nullptr) return false;

    for (const Weak<Node>& handle : handlers_of<RawInputHandler>(*tree)) {
        Node* node = handle.get();
        // An earlier handler may have freed this node or taken it out of the tree since the list
        // was made.
        if (node == nullptr || !node->is_inside_tree()) continue;
        node_cast<RawInputHandler>(node)->raw_input(event);
        if (event.is_handled()) return true;
    }
    // A plain pointer that the router doesn't own: whoever set it must set it to nullptr before
    // the stage is destroyed.
    if (interface_ != nullptr) {
        interface_->route_input(event);
        if (event.is_handled()) return true;
    }
    // Collected after the first two phases, so nodes they added or removed are taken into account.
    for (const Weak<Node>& handle : handlers_of<UnhandledInputHandler>(*tree)) {
        Node* node = handle.get();
        if (node == nullptr || !node->is_inside_tree()) continue;
        node_cast<UnhandledInputHandler>(node)->unhandled_input(event);
        if (event.is_handled()) return true;
    }
    return false;
}

}  // namespace engine
