/*
 * Plays the feeding scene at the food truck as one long coroutine. play() finds the truck, swings
 * the camera to it, lets kitchen() rock it while utensils fly and smoke rises, then slides out a
 * tray with the dish, rings a bell and walks the monster over. The truck's transform is saved
 * before the rocking and put back afterwards, or by exit_tree() if the scene ends in between.
 * Since nodes can vanish during any wait, the truck, tray, utensils and monster are held weakly
 * and looked up again before use. The kitchen's choices come from a generator of its own; sounds
 * and smoke drift draw from the shared one.
 */
#include "game/ranch_menus/feeding_director.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch_frame.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

constexpr double TAU = 6.283185307179586;

float uf(engine::RandomSource& r, double a, double b) { return static_cast<float>(r.randf_range(a, b)); }
// Draws x, then y, then z: written inside one constructor, the draws would run in the order the compiler
// picks, and the desktop and the web build would not replay one seed alike.
engine::Vector3 uf3(engine::RandomSource& r, engine::Vector3 lo, engine::Vector3 hi) {
    const float x = uf(r, lo.x, hi.x);
    const float y = uf(r, lo.y, hi.y);
    const float z = uf(r, lo.z, hi.z);
    return engine::Vector3(x, y, z);
}

// A sound's value at a time, scaled by a quarter, clamped and truncated to a 16-bit sample.
int16_t sample(double s) {
    // A value of 1 becomes 8191, a quarter of full scale, so the clamp matters just for values
    // beyond 4 either way. The bell peaks below 1.35 and the clatter at 1, which leaves both well
    // clear of it.
    const double v = std::clamp(0.25 * s, -1.0, 1.0) * 32767.0;
    return static_cast<int16_t>(std::trunc(v));
}

// Returns the difference with its height removed, not a length; the caller works out the length.
Vector3 flat_dist(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, 0.0f, a.z - b.z); }

}  // namespace

FeedingDirector::FeedingDirector() : engine::Node3D("FeedingDirector") {}

// A 1568 Hz tone with a weaker one at 3210 Hz, a little over twice as high, which gives the
// metallic ring. The decay has brought it to about 0.6 percent by the end of the 0.85 s, so the
// cut is not heard as a click. Nothing is drawn at random, so the samples are the same each time.
std::vector<int16_t> FeedingDirector::bell_samples() {
    const int n = static_cast<int>(0.85 * SAMPLE_RATE);
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / SAMPLE_RATE;
        out[static_cast<size_t>(k)] =
            sample((std::sin(TAU * 1568.0 * t) + 0.35 * std::sin(TAU * 3210.0 * t)) * std::exp(-6.0 * t));
    }
    return out;
}

// A low 340 Hz knock under noise, faded to about 1 percent over 0.16 s. It takes one draw per
// sample, thousands at usual audio rates, which is why sound() hands it the shared generator and
// not the kitchen's.
std::vector<int16_t> FeedingDirector::clatter_samples(engine::RandomSource& noise) {
    const int n = static_cast<int>(0.16 * SAMPLE_RATE);
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / SAMPLE_RATE;
        const double rattle = noise.randf_range(-0.6, 0.6);
        out[static_cast<size_t>(k)] = sample((0.4 * std::sin(TAU * 340.0 * t) + rattle) * std::exp(-28.0 * t));
    }
    return out;
}

// Every sound gets a player of its own, so clatters may overlap, and the player frees itself at
// the end. The bell has a fixed volume and pitch; a clatter draws its samples, then its volume,
// then its pitch, and changing that order changes what a seed gives.
void FeedingDirector::sound(bool bell) {
    auto player = std::make_unique<engine::AudioPlayer>(bell ? "Bell" : "Clatter");
    engine::RandomSource& shared = engine::rng();
    player->playback.stream = engine::AudioStreamWav::from_pcm16(bell ? bell_samples() : clatter_samples(shared),
                                                                 SAMPLE_RATE);
    player->playback.volume_db = bell ? -8.0f : uf(shared, -16.0, -10.0);
    player->playback.pitch_scale = bell ? 1.0f : uf(shared, 0.65, 1.35);
    player->playback.free_when_finished = true;
    add_child(std::move(player))->play();
}

void FeedingDirector::puff(Vector3 at) {
    const Color c{0.85f, 0.83f, 0.76f, 0.85f};
    // Each puff needs its own material, because the fade below writes to its alpha and a shared
    // one would fade all puffs together.
    auto mat = std::make_shared<engine::StandardMaterial>();
    mat->transparency = engine::Transparency::ALPHA;
    mat->albedo_color = c;
    auto mesh = std::make_unique<engine::MeshInstance3D>("Puff");
    mesh->set_mesh(MB::sphere(0.42f, 6, 12));
    mesh->material_override = mat;
    mesh->cast_shadow = false;
    engine::MeshInstance3D* p = add_child(std::move(mesh));
    // The place is given in world space, so it is set once the puff has a parent; the local
    // position read back from it is what the tween moves.
    p->set_global_position(at);
    engine::RandomSource& shared = engine::rng();
    const Vector3 from = p->position();
    const float dx = uf(shared, -1.4, 1.4);
    const float dz = uf(shared, -0.8, 0.8);
    const Vector3 to = from + Vector3(dx, 3.8f, dz);
    engine::TweenHandle tw = p->create_tween();
    tw->set_parallel(true);
    tw->to([p](Vector3 v) { p->set_position(v); }, from, to, 1.8);
    tw->to([p](Vector3 s) { p->set_scale(s); }, Vector3(1.0f), Vector3(4.5f), 1.8);
    tw->to([mat](float a) { mat->albedo_color.a = a; }, c.a, 0.0f, 1.8);
    // Back to one step after another, so that the freeing waits for the drift, growth and fade to
    // end and does not run beside them.
    tw->set_parallel(false);
    tw->callback([w = engine::weak(static_cast<engine::Node3D*>(p))] {
        if (engine::Node3D* n = w.get()) n->queue_free();
    });
}

engine::Node3D* FeedingDirector::box(engine::Node3D& parent, Vector3 pos, Vector3 size, Color color) {
    return MB::add(&parent, "Utensil", MB::box(size), MB::mat(color, 0.85), pos);
}

// Makes ten utensils, five kinds twice over, so 0 and 5 are alike. The position in the returned
// list is the number kitchen() draws, so the count here and the range there have to match. Extra
// parts hang under the first one, so moving or hiding a utensil takes its handle or cap along.
std::vector<engine::Node3D*> FeedingDirector::build_utensils(engine::Node3D& kitchen_node) {
    std::vector<engine::Node3D*> out;
    const Color metal{0.55f, 0.58f, 0.56f, 1.0f};
    const Color handle{0.22f, 0.13f, 0.07f, 1.0f};
    const Color sauce{0.68f, 0.19f, 0.08f, 1.0f};
    const Color cream{0.86f, 0.82f, 0.66f, 1.0f};
    const Color pine{0.8f, 0.65f, 0.39f, 1.0f};
    const Color leaf{0.25f, 0.45f, 0.2f, 1.0f};
    for (int i = 0; i < 10; ++i) {
        engine::Node3D* u = nullptr;
        switch (i % 5) {
            case 0: {
                u = box(kitchen_node, Vector3(0), Vector3(0.4f, 0.09f, 0.4f), metal);
                // The cast relies on box() giving back a mesh instance. The box made a line
                // earlier merely supplies the node and material, as its mesh is replaced here.
                static_cast<engine::MeshInstance3D*>(u)->set_mesh(MB::cylinder(0.2f, 0.18f, 0.09f));
                box(*u, Vector3(0.3f, 0, 0), Vector3(0.36f, 0.055f, 0.06f), handle);
                break;
            }
            case 1:
                u = box(kitchen_node, Vector3(0), Vector3(0.16f, 0.32f, 0.16f), sauce);
                box(*u, Vector3(0, 0.2f, 0), Vector3(0.07f, 0.1f, 0.07f), cream);
                break;
            case 2:
                u = box(kitchen_node, Vector3(0), Vector3(0.42f, 0.12f, 0.12f), pine);
                box(*u, Vector3(0), Vector3(0.65f, 0.04f, 0.04f), pine);
                break;
            case 3:
                u = box(kitchen_node, Vector3(0), Vector3(0.32f, 0.32f, 0.32f), leaf);
                static_cast<engine::MeshInstance3D*>(u)->set_mesh(MB::sphere(0.16f));
                break;
            default:
                u = box(kitchen_node, Vector3(0), Vector3(0.22f, 0.25f, 0.2f), cream);
                break;
        }
        u->set_position(KITCHEN_WINDOW);
        u->hide();
        out.push_back(u);
    }
    return out;
}

// If the truck is already gone, just the flag is set, which leaves exit_tree() nothing to do.
void FeedingDirector::put_truck_back() {
    if (engine::Node3D* t = truck.get()) t->set_transform(start_transform);
    restored = true;
}

void FeedingDirector::exit_tree() {
    // A scene change in the middle of the kitchen leaves no tilted truck.
    if (!restored && truck.get() != nullptr) put_truck_back();
}

// Runs one pass per frame until the time is up or the truck disappears: new throw, flights, smoke,
// then the rocking, which picks up the kicks that throws and landings gave in the same pass. It
// leaves the truck tilted and may leave utensils in the air; play() restores the one and frees the
// others.
engine::Task FeedingDirector::kitchen(engine::Node3D* kitchen_node) {
    std::vector<engine::Weak<engine::Node3D>> utensils;
    for (engine::Node3D* u : build_utensils(*kitchen_node)) utensils.emplace_back(u);
    std::vector<Flight> flights;
    double t = 0.0;
    double next_throw = 0.35;
    double next_smoke = 0.55;
    int last = -1;
    float rock = 0.0f;
    float rock_speed = 0.0f;
    engine::Rng& r = kitchen_rng_;
    while (t < KITCHEN_SECONDS) {
        engine::Node3D* t_node = truck.get();
        if (t_node == nullptr) break;
        const double frame = tree() != nullptr ? tree()->game_delta() : 0.0;
        // A slow frame counts for at most 0.05 s, so a 0.2 s hitch makes the kitchen last longer
        // and does not throw the spring below out of control.
        const double dt = std::min(frame, 0.05);
        t += dt;
        if (t >= next_throw && t < LAST_THROW) {
            int pick = static_cast<int>(r.randi_range(0, 9));
            // Avoids the same utensil twice running by taking the next one, and 9 wraps round to
            // 0.
            if (pick == last) pick = (pick + 1) % 10;
            last = pick;
            kitchen_log.picks.emplace_back(t, pick);
            // There is one node per number, so a utensil still in the air cannot be thrown again.
            // Such a pick is logged among the picks but not the throws, and the wait for the next
            // one starts all the same.
            const bool airborne =
                std::any_of(flights.begin(), flights.end(), [pick](const Flight& f) { return f.index == pick; });
            if (!airborne) {
                Flight f;
                f.index = pick;
                f.duration = r.randf_range(0.48, 0.78);
                const float x0 = uf(r, -1.15, 1.15);
                f.start = Vector3(x0, -0.36f, -0.16f);
                const float d = uf(r, -1.6, 1.6);
                // The clamp keeps the landing within the window's width: a start at 1.0 with a
                // shift of 1.2 would give 2.2 and lands at 1.35.
                f.finish = Vector3(std::clamp(x0 + d, -1.35f, 1.35f), -0.36f, -0.18f);
                f.height = uf(r, 0.58, 0.95);
                f.spin = uf3(r, Vector3(-3, -2, -7), Vector3(3, 2, 7));
                flights.push_back(f);
                if (engine::Node3D* u = utensils[static_cast<size_t>(pick)].get()) u->show();
                rock_speed += uf(r, -0.38, 0.38);
                kitchen_log.throws.emplace_back(t, pick);
            }
            // About a third of the gaps are long pauses. The short ones are briefer than the
            // shortest flight of 0.48 s, so several utensils can be up at once.
            next_throw = t + (r.randf() < 0.35 ? r.randf_range(0.65, 0.95) : r.randf_range(0.18, 0.38));
        }
        // Goes backwards because landing erases the entry: the ones that slide down into its place
        // have been handled already. A utensil thrown in this pass is moved here too, so it does
        // not sit a frame at its resting place.
        for (size_t i = flights.size(); i-- > 0;) {
            Flight& f = flights[i];
            f.age += dt;
            const float u = static_cast<float>(std::clamp(f.age / f.duration, 0.0, 1.0));
            engine::Node3D* node = utensils[static_cast<size_t>(f.index)].get();
            if (node != nullptr) {
                // A straight line from start to finish plus a parabola that is zero at both ends:
                // halfway it adds the full height, at a quarter of the way three quarters of it.
                node->set_position(KITCHEN_WINDOW + f.start + (f.finish - f.start) * u +
                                   Vector3(0, 4.0f * u * (1.0f - u) * f.height, 0));
                // The spin is the whole angle reached at landing, in radians, not a speed; 7 is a
                // little more than one turn.
                node->set_rotation(f.spin * u);
            }
            if (u >= 1.0f) {
                if (node != nullptr) node->hide();
                flights.erase(flights.begin() + static_cast<long>(i));
                if (r.randf() < 0.72) sound(false);
                rock_speed += uf(r, -0.3, 0.3);
            }
        }
        // The puffs are children of the director and not of the kitchen node, so those still
        // drifting go on fading after the kitchen is freed.
        if (t >= next_smoke && t < LAST_SMOKE) {
            puff(t_node->to_global(SMOKE_STACK));
            if (r.randf() < 0.65) puff(t_node->to_global(KITCHEN_WINDOW + Vector3(uf(r, -1, 1), 0, 0.28f)));
            kitchen_log.puffs.push_back(t);
            next_smoke = t + r.randf_range(0.3, 0.7);
        }
        // A damped spring that sways about once a second. The speed is updated before the angle,
        // which keeps it steady at the capped step. From rest at 0.05 with a step of 0.02, the
        // speed becomes -0.045 and the angle 0.0491. The clamp holds the tilt to just under 5
        // degrees.
        rock_speed += static_cast<float>((-45.0 * rock - 5.0 * rock_speed) * dt);
        rock = std::clamp(rock + rock_speed * static_cast<float>(dt), -0.085f, 0.085f);
        // Built from the saved transform every frame, so tilts do not pile up. The lift depends on
        // the size of the tilt alone, so it is the same both ways, 0.0595 at the limit.
        engine::Transform3D tilted = start_transform;
        tilted.basis = start_transform.basis * engine::basis_from_euler(Vector3(rock, 0, 0));
        tilted.origin.y += 0.7f * std::fabs(rock);
        t_node->set_transform(tilted);
        kitchen_log.rocks.push_back(rock);
        co_await engine::next_frame();
    }
    // Since a step is at most 0.05, a full run ends less than that past the limit; an earlier time
    // means the truck vanished.
    kitchen_log.ended_at = t;
}

// Hangs the tray under the truck, so it shares the truck's place and scale, and returns its pivot.
// Without the shader it stays plain paper, and without a dish it comes out empty.
engine::Node3D* FeedingDirector::build_tray(engine::Node3D& truck_node, RanchWorld& ranch, const std::string& food) {
    engine::Node3D* t = MB::pivot(&truck_node, "Tray", TRAY_START);
    std::shared_ptr<engine::Material> paper = MB::mat(Color{0.91f, 0.84f, 0.67f, 1.0f}, 0.85);
    if (std::shared_ptr<engine::Shader> shader = load_ranch_shader("", PAPER_SHADER)) {
        paper = std::make_shared<engine::ShaderMaterial>(shader);
    } else {
        engine::log_warn("[ranch_ui] could not load {}; the tray is plain paper", PAPER_SHADER);
    }
    const float deg = 180.0f / engine::PI;
    MB::add(t, "TrayBase", MB::box(Vector3(0.8f, 0.025f, 0.4f)), paper, Vector3(0));
    // The sign mirrors each pair of sides and its lean of 0.24 radians, about 14 degrees. The tops
    // of all four lean outwards; the ends need the minus because a positive turn about z carries
    // the top towards negative x.
    for (float s : {-1.0f, 1.0f}) {
        MB::add(t, "TrayWall", MB::box(Vector3(0.82f, 0.15f, 0.018f)), paper, Vector3(0, 0.065f, 0.21f * s),
                Vector3(0.24f * s * deg, 0, 0));
        MB::add(t, "TrayEnd", MB::box(Vector3(0.018f, 0.15f, 0.42f)), paper, Vector3(0.4f * s, 0.065f, 0),
                Vector3(0, 0, -0.24f * s * deg));
    }
    if (engine::Node3D* dish = ranch.build_food_prop(food, *t)) {
        // The builder's own scale, x and z are kept, while its height is replaced to sit the dish
        // in the tray.
        dish->set_scale(dish->scale() * 0.3f);
        Vector3 at = dish->position();
        at.y = 0.16f;
        dish->set_position(at);
    }
    return t;
}

// The food name is taken by value because the coroutine runs on after the caller's string may be
// gone; the world is held by address and must outlive the whole scene.
engine::Task FeedingDirector::play(RanchWorld& world, std::string food) {
    RanchWorld* ranch = &world;
    engine::Node3D* house = ranch->house_root();
    engine::Node3D* found = nullptr;
    if (house != nullptr) {
        // The first child of the house that is a 3D node with children of its own counts as the
        // truck, so the order of children matters. With none, the scene ends here, before anything
        // has been moved.
        for (size_t i = 0; i < house->child_count(); ++i) {
            auto* n = dynamic_cast<engine::Node3D*>(house->child(i));
            if (n != nullptr && n->child_count() > 0) {
                found = n;
                break;
            }
        }
    }
    if (found == nullptr) co_return;
    truck = found;
    start_transform = found->transform();
    // From here until put_truck_back(), leaving the tree restores the truck, so the transform has
    // to be saved first.
    restored = false;
    RanchActor* actor = ranch->monster();
    engine::Weak<engine::Node3D> actor_node = actor != nullptr ? actor->node() : nullptr;
    if (actor != nullptr) actor->hold_still();

    // The camera swings to the truck's serving side.
    const engine::Transform3D tg = found->global_transform();
    // Normalised so that a scaled truck does not stretch the camera's 17 and 4 units.
    const Vector3 outward = glm::normalize(tg.basis[2]);
    const Vector3 along = glm::normalize(tg.basis[0]);
    const Vector3 aim = tg.xform(CAMERA_AIM);
    if (engine::Camera3D* cam = ranch->camera()) {
        const Vector3 eye = aim + 17.0f * outward - 4.0f * along + Vector3(0, 4, 0);
        const engine::Transform3D from = cam->global_transform();
        const engine::Transform3D to = engine::Transform3D(from.basis, eye).looking_at(aim);
        create_tween().bind(cam)->method(
            [cam, from, to](float k) { cam->set_global_transform(from.interpolate_with(to, k)); }, 0.0f, 1.0f, 0.7)
            .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    }
    co_await engine::wait(0.7);

    // One draw from the shared generator seeds the kitchen's, so the many draws for sound cannot
    // shift its throws.
    kitchen_rng_.seed(engine::rng().randi());
    kitchen_log = KitchenLog{};
    engine::Node3D* kitchen_node = MB::pivot(found, "Kitchen", Vector3(0));
    const engine::Weak<engine::Node3D> kitchen_w(kitchen_node);
    co_await engine::until(kitchen(kitchen_node));
    // The truck is level again before the tray is attached, so the tray slides out straight.
    put_truck_back();
    if (engine::Node3D* k = kitchen_w.get()) k->queue_free();
    co_await engine::wait(0.65);

    engine::Node3D* t_node = truck.get();
    if (t_node == nullptr) co_return;
    engine::Node3D* tray_node = build_tray(*t_node, *ranch, food);
    tray = tray_node;
    // This easing runs slightly past the end and settles back. The wait below matches its length,
    // so the bell rings as the tray comes to rest.
    create_tween().bind(tray_node)->to([tray_node](float z) {
        Vector3 p = tray_node->position();
        p.z = z;
        tray_node->set_position(p);
    }, TRAY_START.z, TRAY_END_Z, 0.55).ease(engine::Trans::BACK, engine::Ease::OUT);
    co_await engine::wait(0.55);
    sound(true);

    if (engine::Node3D* m = actor_node.get(); m != nullptr && truck.get() != nullptr) {
        const engine::Transform3D now = truck.get()->global_transform();
        const Vector3 serving = now.xform(SERVING_POINT);
        // The monster's mark is 1.8 in front of the serving point, at the monster's present height
        // so that the walk stays level.
        Vector3 target = serving + 1.8f * glm::normalize(now.basis[2]);
        target.y = m->global_position().y;
        // The ranch's monster may have changed during the waits, so it is sent off only if it
        // still has the node remembered at the start.
        if (RanchActor* a = ranch->monster(); a != nullptr && a->node() == m) a->goto_mark(target, serving, 0.65);
        double waited = 0.0;
        // Arrival is checked each frame on the ground plane: 0.1 off in x and 0.15 in z is 0.18
        // away and counts. After 8 s of game time the scene goes on anyway, so a monster that
        // cannot get there does not hold it up.
        while (waited < 8.0) {
            engine::Node3D* still = actor_node.get();
            if (still == nullptr) break;
            const Vector3 d = flat_dist(still->global_position(), target);
            if (std::sqrt(d.x * d.x + d.z * d.z) <= 0.2f) break;
            co_await engine::next_frame();
            waited += tree() != nullptr ? tree()->game_delta() : 0.0;
        }
        // Stops the monster whether it arrived or ran out of time, with the same check that it is
        // still the one sent.
        if (actor_node.get() != nullptr)
            if (RanchActor* a = ranch->monster(); a != nullptr && a->node() == actor_node.get()) a->hold_still();
    }
    co_await engine::wait(0.8);
    if (engine::Node3D* done_tray = tray.get()) done_tray->queue_free();
}

}  // namespace vostrel
