#include "engine/platform/input_router.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/node.hpp"

namespace engine {

namespace {

std::vector<std::pair<const SceneTree*, InputRouter*>>& routers() {
    static std::vector<std::pair<const SceneTree*, InputRouter*>> list;
    return list;
}

// The nodes of the tree that implement Handler, in reverse pre-order, as weak handles: a handler may
// free others while the event is routed.
template <typename Handler>
std::vector<Weak<Node>> handlers_of(Node& root) {
    std::vector<Weak<Node>> found;
    root.walk([&](Node& node) {
        if (dynamic_cast<Handler*>(&node) != nullptr) found.emplace_back(&node);
    });
    std::reverse(found.begin(), found.end());
    return found;
}

}  // namespace

InputRouter::InputRouter(SceneTree& tree) : tree_(&tree) {
    routers().emplace_back(&tree, this);
    input_hook_ = tree.add_stage_hook(FrameStage::INPUT, [this](double, double) { route_queued(); }, 0, this);
    // Presses routed from the next frame on are that frame's "just pressed".
    draw_hook_ = tree.add_stage_hook(FrameStage::DRAW, [this](double, double) { input_.end_frame(); }, 1000, this);
}

InputRouter::~InputRouter() {
    auto& list = routers();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& entry) { return entry.second == this; }),
               list.end());
    if (SceneTree* tree = tree_.get()) {
        tree->remove_stage_hook(input_hook_);
        tree->remove_stage_hook(draw_hook_);
    }
}

InputRouter* InputRouter::of(const SceneTree* tree) {
    if (tree == nullptr) return nullptr;
    for (const auto& entry : routers())
        if (entry.first == tree) return entry.second;
    return nullptr;
}

void InputRouter::route_queued() {
    std::vector<InputEvent> events;
    events.swap(queued_);
    for (InputEvent& event : events) dispatch(std::move(event));
}

bool InputRouter::dispatch(InputEvent event) {
    input_.tag_actions(event);
    input_.feed(event);
    SceneTree* tree = tree_.get();
    Node* root = tree != nullptr ? tree->root() : nullptr;
    if (root == nullptr) return false;

    for (const Weak<Node>& handle : handlers_of<RawInputHandler>(*root)) {
        Node* node = handle.get();
        if (node == nullptr || !node->is_inside_tree()) continue;
        dynamic_cast<RawInputHandler*>(node)->raw_input(event);
        if (event.is_handled()) return true;
    }
    if (interface_ != nullptr) {
        interface_->route_input(event);
        if (event.is_handled()) return true;
    }
    for (const Weak<Node>& handle : handlers_of<UnhandledInputHandler>(*root)) {
        Node* node = handle.get();
        if (node == nullptr || !node->is_inside_tree()) continue;
        dynamic_cast<UnhandledInputHandler*>(node)->unhandled_input(event);
        if (event.is_handled()) return true;
    }
    return false;
}

}  // namespace engine
