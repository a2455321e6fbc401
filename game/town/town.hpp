// Town: the root of the town scene ("scenes/town"). It puts up the square (the town square model, or a
// plain plaza built in code when the model is missing), the sun, the fog, the meadow to the horizon, the
// card shop's storefront and the staging node TownSocial, and keeps the camera's home view. It offers the
// overlay two services: camera views that frame a place and return home, and the props of the hover
// cards (items and discs). The camera has one animation slot shared with TownSocial, so the last move
// asked for wins whoever asked.
//
// Index: ---- places ---- ---- start-up ---- ---- views ---- ---- props ----
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class Camera3D;
class DirectionalLight3D;
class Environment;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class GameState;

// ---- places ----
inline constexpr engine::Vector3 FERGUS_POS{-10.0f, 0.0f, 4.0f};
inline constexpr engine::Vector3 SHACK_POS{10.5f, 0.0f, 2.0f};
inline constexpr engine::Vector3 SCHOOL_POS{0.0f, 0.0f, -6.0f};
inline constexpr engine::Vector3 CARD_SHOP_POS{29.5f, 0.0f, 1.0f};
inline constexpr engine::Vector3 CAM_HOME_POS{9.0f, 16.0f, 46.0f};
inline constexpr engine::Vector3 CAM_HOME_LOOK{3.0f, 3.0f, -2.0f};

struct ItemModel {
    std::string_view id;
    std::string_view path;
    engine::Vector3 rotation_deg;
};
inline constexpr std::array<ItemModel, 5> ITEM_MODELS = {{
    {"mint", "assets/ranch/item_mint.glb", {0, 0, 0}},
    {"honey", "assets/ranch/item_honey.glb", {0, 0, 0}},
    {"root", "assets/ranch/item_root.glb", {0, 0, 0}},
    {"whet", "assets/ranch/item_whet.glb", {0, 0, 0}},
    {"oil", "assets/ranch/item_oil.glb", {0, 0, 0}},
}};

// Glides `cam`'s whole transform from where it stands to `goal` in `secs`, sine in and out, as a tween of
// `owner` kept in `slot`, after stopping the move the slot held. Without a camera the slot is only stopped.
engine::TweenHandle glide_camera(engine::Node& owner, engine::TweenHandle& slot, engine::Camera3D* cam,
                                 const engine::Transform3D& goal, double secs);

class Town : public engine::Node3D {
public:
    static constexpr std::string_view SQUARE_MODEL = "assets/town/town_square.glb";
    static constexpr float CAMERA_FOV = 55.0f;
    static constexpr double VIEW_SECS = 1.0;

    // The career outlives the scene. Without a loader of its own the town uses the shell's (through the
    // Transition), and with neither it has no models: the plain plaza, primitive items.
    explicit Town(GameState& state, engine::ResourceLoader* loader = nullptr);
    ~Town() override;

    GameState& state() const { return state_; }
    engine::ResourceLoader* loader() const;
    engine::Camera3D* camera() const;
    engine::DirectionalLight3D* sun() const;
    engine::Environment* environment() const;
    const engine::Transform3D& cam_home() const { return cam_home_; }
    // Whether the square model loaded (false: the plain plaza stands in).
    bool has_square_model() const { return square_model_; }

    // ---- views ----
    // With `active`, glides the camera to the place's view ("fergus", "cards", "pim", any other word the
    // disc shack); without, back home. 1.0 s, sine in and out; each call replaces the running move.
    void shop_view(const std::string& which, bool active);
    // The goal of a place's view.
    static engine::Transform3D place_view(const std::string& which);
    // The camera's one animation slot: stops whatever move runs (the root's or TownSocial's) and glides
    // the whole camera transform to `goal`.
    engine::TweenHandle move_camera(const engine::Transform3D& goal, double secs);
    const engine::TweenHandle& camera_tween() const { return camera_tween_; }

    // ---- props ----
    // "Ware" under parent: the item's model when it exists and loads, else its primitive parts, else an
    // empty pivot; fitted to a largest side of 1.6.
    engine::Node3D* build_item_prop(const std::string& item_id, engine::Node* parent);
    // "Disc" under parent: the tinted disc of that class on a pivot tilted -58 degrees, fitted to 1.7.
    engine::Node3D* build_disc_prop(const std::string& disc_id, engine::Node* parent);
    // The town shows no prop in its own world; there is nothing to remove.
    void hide_prop() {}
    // Scales the pivot so that the largest side of its meshes' bounds is `size`, centred on the pivot's
    // parent origin whatever the pivot's own rotation. Bounds of 0.01 or less leave it as it is.
    static void fit_pivot(engine::Node3D& pivot, float size);
    // The primitive item of that id under parent; false when the id has none.
    static bool build_item_primitives(const std::string& item_id, engine::Node* parent);
    static engine::Color disc_tint(std::string_view disc_id);

protected:
    void ready() override;

private:
    void build_square();
    void build_plain_plaza();
    void set_up_environment();
    void build_meadow();

    GameState& state_;
    engine::ResourceLoader* loader_;
    engine::Transform3D cam_home_;
    engine::TweenHandle camera_tween_;
    bool square_model_ = false;
};

}  // namespace vostrel
