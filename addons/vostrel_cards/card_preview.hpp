// CardPreview: the card shop's selected card as a physical 3D card that the player turns with the mouse
// or a finger and flips. Three off-screen views: the printed front (the frame, the artwork or a plain
// field, the title and number), the back, and the stage that films the card; the control shows the stage.
// The card eases toward its target rotation (a free turn, a tilt held to +-0.18 rad) and stops updating
// once it is there; at rest every view renders only on request. A missing binder sleeve hides the old
// front in the same step. Nothing moves while the preview is hidden.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Camera3D;
class Label3D;
class MeshInstance3D;
class Node3D;
class StandardMaterial;
class TextureRect;
class Viewport;
}  // namespace engine

namespace vostrel {

class CardPreview : public engine::Control {
public:
    static constexpr float TILT_LIMIT = 0.18f;
    static constexpr float TURN_PER_PIXEL = 0.008f;
    static constexpr float TILT_PER_PIXEL = 0.004f;
    static constexpr int MAX_STAGE = 1200;
    static constexpr float CARD_W = 2.5f;
    static constexpr float CARD_H = 3.5f;
    static constexpr float CARD_T = 0.03f;

    CardPreview();
    ~CardPreview() override;

    // Shows a card: its id, its full artwork (nullptr: the printed card without a picture), or a missing
    // sleeve (concealed) that shows neither.
    void show_card(const std::string& card_id, std::shared_ptr<const engine::Texture> art, bool concealed);
    // Turns the card to show its other side.
    void flip_card();
    // Starts a turn by a pointer movement in pixels.
    void turn(engine::Vector2 delta);

    const std::string& card_id() const { return card_id_; }
    const std::shared_ptr<const engine::Texture>& portrait() const { return portrait_; }
    bool concealed() const { return concealed_; }
    bool illustrated() const { return illustrated_; }
    bool dragging() const { return dragging_; }
    // The per-frame update: on while the card moves toward its target.
    bool is_updating() const { return updating_; }
    engine::Vector3 target_rotation() const { return rotation_; }
    engine::Node3D* card() const;
    engine::Camera3D* camera() const;
    engine::Viewport* stage_view() const;
    engine::Viewport* print_view() const;
    engine::Viewport* back_view() const;
    engine::TextureRect* image() const;
    // The front faces the camera (the card's own +Z toward it).
    bool front_facing() const;

    void gui_input(engine::InputEvent& event) override;

protected:
    void ready() override;
    void process(double delta) override;

private:
    void build_print(engine::Viewport& view, bool back);
    void reprint();
    void fit_stage();
    void wake();

    std::string card_id_;
    std::shared_ptr<const engine::Texture> portrait_;
    bool concealed_ = false;
    bool illustrated_ = false;
    bool dragging_ = false;
    bool updating_ = false;
    int settle_frames_ = 0;
    engine::Vector3 rotation_{0.0f};
    engine::Vector2 stage_size_{0.0f};
    engine::Weak<engine::Viewport> stage_;
    engine::Weak<engine::Viewport> print_;
    engine::Weak<engine::Viewport> back_;
    engine::Weak<engine::Node3D> card_;
    engine::Weak<engine::Camera3D> camera_;
    engine::Weak<engine::TextureRect> image_;
    engine::Weak<engine::MeshInstance3D> art_quad_;
    engine::Weak<engine::Label3D> title_;
    engine::Weak<engine::Label3D> number_;
    std::shared_ptr<engine::StandardMaterial> art_material_;
    std::shared_ptr<engine::StandardMaterial> field_material_;
};

}  // namespace vostrel
