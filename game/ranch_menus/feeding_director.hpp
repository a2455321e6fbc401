// FeedingDirector: the short scene at the ranch's food truck after a paid feeding. The camera swings to
// the truck, the kitchen tosses utensils about for 6.2 s with clatters, puffs and a rocking truck, then a
// paper tray with the dish slides out of the window with a bell and the monster walks up to it. It is
// presentation only: the meal was booked before the scene starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/task.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AudioPlayer;
}

namespace vostrel {

class RanchWorld;

class FeedingDirector : public engine::Node3D {
public:
    // Truck-local points of the model, before the ranch's scale; +Z points out of the serving side.
    static inline const engine::Vector3 KITCHEN_WINDOW{1.4f, 2.13f, 1.18f};
    static inline const engine::Vector3 SERVING_POINT{1.4f, 1.75f, 1.48f};
    static inline const engine::Vector3 CAMERA_AIM{0.5f, 1.6f, 0.0f};
    static inline const engine::Vector3 SMOKE_STACK{2.25f, 3.6f, -0.35f};
    static inline const engine::Vector3 TRAY_START{1.4f, 1.77f, 0.86f};
    static constexpr float TRAY_END_Z = 1.48f;
    static constexpr double KITCHEN_SECONDS = 6.2;
    static constexpr double LAST_THROW = 5.5;
    static constexpr double LAST_SMOKE = 5.6;
    static constexpr int SAMPLE_RATE = 22050;
    static constexpr const char* PAPER_SHADER = "shaders/checkered_paper.glsl";

    FeedingDirector();

    // The whole scene; returns at once when the ranch has no food truck. `food` goes to the dish builder.
    engine::Task play(RanchWorld& ranch, std::string food);

    engine::Weak<engine::Node3D> truck;
    engine::Transform3D start_transform;
    bool restored = false;

    // What the kitchen did, for those who watch it: each pick's and each throw's kitchen time and utensil
    // (a utensil still in the air is picked but not thrown), each puff's kitchen time, each frame's tilt.
    struct KitchenLog {
        std::vector<std::pair<double, int>> picks;
        std::vector<std::pair<double, int>> throws;
        std::vector<double> puffs;
        std::vector<float> rocks;
        double ended_at = 0.0;
    };
    KitchenLog kitchen_log;
    engine::Weak<engine::Node3D> tray;

    // One sound's samples: the bell, and one clatter from the noise source given.
    static std::vector<int16_t> bell_samples();
    static std::vector<int16_t> clatter_samples(engine::RandomSource& noise);

protected:
    void exit_tree() override;

private:
    struct Flight {
        int index = 0;
        double age = 0.0;
        double duration = 0.0;
        engine::Vector3 start{0.0f};
        engine::Vector3 finish{0.0f};
        float height = 0.0f;
        engine::Vector3 spin{0.0f};
    };

    engine::Task kitchen(engine::Node3D* kitchen_node);
    std::vector<engine::Node3D*> build_utensils(engine::Node3D& kitchen_node);
    engine::Node3D* box(engine::Node3D& parent, engine::Vector3 pos, engine::Vector3 size, engine::Color color);
    void sound(bool bell);
    void puff(engine::Vector3 at);
    engine::Node3D* build_tray(engine::Node3D& truck_node, RanchWorld& ranch, const std::string& food);
    void put_truck_back();

    engine::Rng kitchen_rng_;
};

}  // namespace vostrel
