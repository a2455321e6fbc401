#include "game/ranch_menus/ranch_world_adapter.hpp"

#include "engine/scene3d/camera3d.hpp"
#include "game/ranch/ranch.hpp"

namespace vostrel {

RanchWorldAdapter::RanchWorldAdapter(Ranch& ranch) : ranch_(&ranch) {}

engine::Node3D* RanchWorldAdapter::root() { return ranch_.get(); }

engine::Camera3D* RanchWorldAdapter::camera() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->camera() : nullptr;
}

RanchActor* RanchWorldAdapter::monster() {
    Ranch* r = ranch_.get();
    if (r == nullptr) return nullptr;
    return dynamic_cast<RanchActor*>(r->find_child("Monster", engine::NameMatch::EXACT, false));
}

engine::Node3D* RanchWorldAdapter::windmill() {
    Ranch* r = ranch_.get();
    if (r == nullptr) return nullptr;
    return dynamic_cast<engine::Node3D*>(r->find_child("Windmill", engine::NameMatch::EXACT, false));
}

engine::Node3D* RanchWorldAdapter::barn_root() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->barn_root() : nullptr;
}

engine::Node3D* RanchWorldAdapter::house_root() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->house_root() : nullptr;
}

std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::wood_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->wood_mat() : nullptr;
}

std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::wood_dark_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->wood_dark_mat() : nullptr;
}

std::shared_ptr<engine::StandardMaterial> RanchWorldAdapter::stone_mat() {
    Ranch* r = ranch_.get();
    return r != nullptr ? r->stone_mat() : nullptr;
}

bool RanchWorldAdapter::is_scene_busy() const {
    const Ranch* r = ranch_.get();
    return r != nullptr && r->is_scene_busy();
}

void RanchWorldAdapter::set_scene_busy(bool busy) {
    if (Ranch* r = ranch_.get()) r->set_scene_busy(busy);
}

void RanchWorldAdapter::apply_season() {
    if (Ranch* r = ranch_.get()) r->apply_season();
}

void RanchWorldAdapter::set_time(const std::string& name) {
    if (Ranch* r = ranch_.get()) r->set_time(name);
}

void RanchWorldAdapter::follow_clock(double seconds) {
    if (Ranch* r = ranch_.get()) r->follow_clock(seconds);
}

void RanchWorldAdapter::rebuild_buildings() {
    if (Ranch* r = ranch_.get()) r->rebuild_buildings();
}

}  // namespace vostrel
