/*
 * Puts a node under theatre light and separately fades the whole screen to black and back.
 * Entering the tree makes the two screen overlays; stage_on() then builds a dark rig around the
 * target, dims the surroundings through the dimmer callback and the vignette, and lights the lamps
 * with a click. stage_off() lets go of that rig, fades what is left and frees it. The two share
 * on_, the current dim level and one tween handle, so either can take over from the other's
 * dimming at the level it reached.
 */
#include "game/ranch/theatre.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/platform/features.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/kit/look.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

constexpr double PI = 3.14159265358979323846;
const Vector3 UP(0.0f, 1.0f, 0.0f);

std::shared_ptr<engine::Texture> gradient_texture(const char* which) {
    return engine::Texture::from_image(Theatre::gradient(which), true);
}

// Unshaded and added to what lies behind it: the light's own glow.
std::shared_ptr<engine::StandardMaterial> additive(const std::shared_ptr<engine::Texture>& tex, Color c) {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->shading_mode = engine::ShadingMode::UNSHADED;
    m->transparency = engine::Transparency::ALPHA;
    m->blend_mode = engine::BlendMode::ADD;
    m->cull_mode = engine::CullMode::DISABLED;
    // Without depth writes the glow cannot hide anything drawn after it, and with culling off it
    // shows from both sides.
    m->depth_draw_mode = engine::DepthDrawMode::DISABLED;
    m->albedo_texture = tex;
    m->albedo_color = c;
    return m;
}

// The beam's cone along the spot's aim: the lamp end at the light, v from 0 there to 0.5 at the far end.
std::shared_ptr<engine::Mesh> beam_mesh(float length, float far_radius) {
    engine::Surface s = engine::cylinder_surface(0.12f, far_radius, length, 32, 1, false, false);
    // The shader doubles v again and gives no alpha from 0.5 up, so without this halving the
    // farther half of the beam would vanish.
    for (engine::Vector2& uv : s.uvs) uv.y *= 0.5f;
    return engine::make_mesh(std::move(s));
}

void aim(engine::Node3D* node, Vector3 from, Vector3 at) {
    Vector3 up = UP;
    // Looking straight up or down makes the cross product with UP vanish and leaves no sideways
    // axis, so +Z stands in as the up vector. The two points must differ, since a zero direction
    // cannot be normalised.
    if (glm::length(glm::cross(glm::normalize(at - from), up)) < 1e-4f) up = Vector3(0.0f, 0.0f, 1.0f);
    node->look_at_from_position(from, at, up);
}

}  // namespace

const char* const Theatre::BEAM_SHADER = R"(#pragma kind surface
#pragma flags unshaded blend_add cull_disabled depth_draw_never shadows_off
// A visible cone of light: brightest at the lamp, fading toward the floor and toward its silhouette.
uniform vec4 tint;
uniform float strength;

void fragment(inout SurfaceData s) {
    float along = clamp(2.0 * s.uv.y, 0.0, 1.0);
    float cap = s.uv.y >= 0.5 ? 1.0 : 0.0;
    float fall = pow(1.0 - along, 1.5);
    float edge = pow(abs(dot(normalize(s.normal), normalize(s.view_dir))), 2.4);
    s.albedo = tint.rgb;
    s.emission = vec3(0.0);
    s.alpha = strength * fall * edge * (1.0 - cap);
}
)";

// Every distance scales with the subject's height h, apart from the lamp's minimum height and the
// range margin. For h = 4 the lamp hangs 8.8 up and 6.8 out, the throw is about 11.1, the range
// 18.1, the pool radius 2.8 and the cone angle about 17.5 degrees.
Theatre::Geometry Theatre::geometry(Vector3 subject, Vector3 from_dir, float h) {
    Geometry g;
    Vector3 s(from_dir.x, 0.0f, from_dir.z);
    // Just the horizontal part of from_dir counts; a vertical or zero direction falls back to +Z
    // instead of dividing by zero.
    s = glm::length(s) > 1e-6f ? glm::normalize(s) : Vector3(0.0f, 0.0f, 1.0f);
    // The floor of 5 takes over for subjects shorter than about 2.27, which keeps the lamp well
    // above them.
    g.lamp_height = std::max(2.2f * h, 5.0f);
    g.pool_radius = 0.7f * h;
    g.spot = subject + UP * g.lamp_height + s * (1.7f * h);
    g.spot_aim = subject + UP * (0.35f * h);
    g.throw_ = glm::length(g.spot - subject);
    // The range reaches past the subject by its height and 3 more, so the light does not run out
    // at the ground point the throw is measured to.
    g.spot_range = g.throw_ + h + 3.0f;
    // The cone is opened to 1.25 pool radii at the throw distance, so the light's soft rim falls
    // outside the drawn pool.
    g.spot_angle = static_cast<float>(std::atan(1.25 * g.pool_radius / g.throw_) * 180.0 / PI);
    // The rim lamp stands on the side away from from_dir and the fill on the same side as the
    // spot, so the outline is lit from behind.
    g.rim = subject - s * (1.3f * h) + UP * (1.4f * h);
    g.rim_aim = subject + UP * (0.6f * h);
    g.fill = subject + s * (1.6f * h) + UP * (0.6f * h);
    return g;
}

// Sums three decaying parts: a noise burst of 4 ms, a tone and a 110 Hz thump of 50 ms. Switching
// on uses a higher, shorter tone than switching off. One random value is drawn per frame, so a
// source with the same seed and state gives the same click.
std::vector<engine::Vector2> Theatre::click_frames(bool on, engine::RandomSource& noise) {
    const double f = on ? 1400.0 : 420.0;
    const double r = on ? 0.018 : 0.03;
    std::vector<engine::Vector2> frames;
    frames.reserve(CLICK_FRAMES);
    for (int i = 0; i < CLICK_FRAMES; ++i) {
        const double t = i / static_cast<double>(engine::GENERATED_MIX_RATE);
        const double v = noise.randf_range(-1.0, 1.0) * 0.5 * std::exp(-t / 0.004) +
                         std::sin(2.0 * PI * f * t) * 0.25 * std::exp(-t / r) +
                         std::sin(2.0 * PI * 110.0 * t) * 0.35 * std::exp(-t / 0.05);
        const float x = static_cast<float>(v);
        // One mono sample goes to both channels.
        frames.emplace_back(x, x);
    }
    return frames;
}

// Offset 0 lies at the image's centre and offset 1 at the middle of its right edge. Any name other
// than "vignette" and "mote" gets the light pool's gradient; which must not be null, as it is made
// into a string.
engine::Image Theatre::gradient(const char* which) {
    const std::string w = which;
    engine::Gradient g;
    int size = 128;
    const Color black{0, 0, 0, 0};
    const Color white{1, 1, 1, 0};
    // The stops of one gradient share their colour and differ in alpha alone, so blending between
    // them brings in no dark or light fringe.
    auto stop = [&g](float at, Color c, float alpha) {
        g.offsets.push_back(at);
        c.a = alpha;
        g.colors.push_back(c);
    };
    if (w == "vignette") {
        size = 256;
        stop(0.0f, black, 0.0f);
        stop(0.45f, black, 0.08f);
        stop(1.0f, black, 0.62f);
    } else if (w == "mote") {
        size = 32;
        stop(0.0f, white, 1.0f);
        stop(0.35f, white, 0.5f);
        stop(1.0f, white, 0.0f);
    } else {
        // The pool stays nearly flat out to 0.62 of the radius and then drops quickly, which reads
        // as the edge of a lamp's circle.
        stop(0.0f, white, 1.0f);
        stop(0.62f, white, 0.85f);
        stop(0.86f, white, 0.12f);
        stop(1.0f, white, 0.0f);
    }
    return engine::make_gradient_image(g, size, size, engine::GradientFill::RADIAL, engine::Vector2(0.5f, 0.5f),
                                       engine::Vector2(1.0f, 0.5f));
}

Theatre::Theatre(std::string name) : engine::Node3D(std::move(name)) {}

void Theatre::enter_tree() {
    // A node can enter the tree more than once; without this check a second pair of overlays would
    // be stacked on the first.
    if (vig_.get() != nullptr) return;
    auto back = std::make_unique<engine::CanvasLayer>("TheatreVignette", -1);
    auto vig = std::make_unique<engine::TextureRect>("Vignette");
    vig->texture = gradient_texture("vignette");
    vig->expand_mode = engine::ExpandMode::IGNORE_SIZE;
    vig->stretch_mode = engine::StretchMode::SCALE;
    vig->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    // The rectangle covers the whole screen, so it has to let the mouse through to what lies
    // beneath.
    vig->mouse_filter = engine::MouseFilter::IGNORE;
    vig->modulate.a = 0.0f;
    vig_ = engine::Weak<engine::TextureRect>(back->add_child(std::move(vig)));
    add_child(std::move(back));

    auto front = std::make_unique<engine::CanvasLayer>("TheatreBlack", 20);
    auto black = std::make_unique<engine::ColorRect>(Color{0, 0, 0, 1}, "Black");
    black->color = Color{0, 0, 0, 1};
    black->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    black->mouse_filter = engine::MouseFilter::IGNORE;
    black->modulate.a = 0.0f;
    // Hidden as well as transparent: unblack() takes visibility as the sign that there is
    // something to fade.
    black->hide();
    black_ = engine::Weak<engine::ColorRect>(front->add_child(std::move(black)));
    add_child(std::move(front));
}

// Reads the value back from the material, so it follows a running fade. It is 0 before the first
// staging; afterwards the last material is still held and answers.
float Theatre::beam_strength() const {
    if (!beam_mat_) return 0.0f;
    const engine::ShaderValue* v = beam_mat_->param("strength");
    return v != nullptr && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

void Theatre::set_beam_strength(float v) {
    if (beam_mat_) beam_mat_->set_param("strength", v);
}

// Everything is built unlit except the fill, then the dim-in is awaited, and the lamps come up
// after it. The task ends once the lamp-up has been started, without waiting for it. A call while
// a staging is on does nothing.
engine::Task Theatre::stage_on(engine::Node3D* target, Vector3 from_dir, double h_in) {
    if (on_ || target == nullptr) co_return;
    // Set before the wait below, so a second call during the dim-in returns at once instead of
    // building another rig.
    on_ = true;
    const float h = static_cast<float>(h_in);
    // The position is read once: the staging does not follow a target that moves, and the target
    // is not touched again after the wait.
    const Vector3 p = target->global_position();
    const Geometry g = geometry(p, from_dir, h);
    const float T = g.throw_;
    const float R = g.pool_radius;

    engine::Node3D* rig = add_child(std::make_unique<engine::Node3D>("Staging"));
    // The staging's parts are placed in the world's frame, whatever the rig's own place.
    rig->set_top_level(true);
    rig_ = engine::Weak<engine::Node3D>(rig);

    auto* spot = rig->add_child(std::make_unique<engine::SpotLight3D>("Spot"));
    spot->light_color = WARM;
    // The lamp starts dark and gets its energy after the dim-in, together with the click.
    spot->light_energy = 0.0f;
    spot->spot_range = g.spot_range;
    spot->spot_angle = g.spot_angle;
    spot->spot_angle_attenuation = 0.5f;
    spot->light_specular = 0.5f;
    spot->shadow_enabled = true;
    spot->shadow_bias = 0.04f;
    aim(spot, g.spot, g.spot_aim);
    spot_ = engine::Weak<engine::SpotLight3D>(spot);

    auto* rim = rig->add_child(std::make_unique<engine::SpotLight3D>("Rim"));
    rim->light_color = Color{0.95f, 0.92f, 1.0f, 1.0f};
    rim->light_energy = 0.0f;
    rim->spot_range = 4.0f * h;
    rim->spot_angle = 38.0f;
    rim->spot_angle_attenuation = 1.0f;
    rim->light_specular = 0.8f;
    rim->shadow_enabled = false;
    aim(rim, g.rim, g.rim_aim);
    rim_ = engine::Weak<engine::SpotLight3D>(rim);

    auto* fill = rig->add_child(std::make_unique<engine::OmniLight3D>("Fill"));
    fill->light_color = WARM;
    // The fill has no fade of its own: it burns from the moment the rig is built and goes out when
    // the rig is freed.
    fill->light_energy = FILL_ENERGY;
    fill->omni_range = 3.5f * h;
    fill->shadow_enabled = false;
    fill->set_position(g.fill);

    // The beam and the dust hang from the spot, so they run along its aim.
    beam_mat_ = std::make_shared<engine::ShaderMaterial>(engine::Shader::from_source("theatre_beam", BEAM_SHADER));
    beam_mat_->set_param("tint", WARM);
    beam_mat_->set_param("strength", 0.0f);
    auto* beam = spot->add_child(std::make_unique<engine::MeshInstance3D>("Beam"));
    beam->set_mesh(beam_mesh(T, 1.1f * R));
    beam->material_override = beam_mat_;
    beam->cast_shadow = false;
    // The cylinder stands along Y around its own middle, while the spot shines along -Z. Moving it
    // half the throw forward and turning it a quarter about X puts the narrow end at the lamp and
    // the wide end at distance T.
    beam->set_position(Vector3(0.0f, 0.0f, -0.5f * T));
    beam->set_rotation(Vector3(static_cast<float>(PI / 2), 0.0f, 0.0f));

    auto* dust = spot->add_child(std::make_unique<engine::CPUParticles3D>("Dust"));
    dust->amount = 26;
    dust->lifetime = 6.0f;
    dust->set_emitting(false);
    dust->set_position(Vector3(0.0f, 0.0f, -0.55f * T));
    dust->emission_shape = engine::EmissionShape::BOX;
    // Along the beam the box runs from 0.17 T to 0.93 T, as 0.55 T plus or minus 0.38 T, so motes
    // are not born at the lamp itself or beyond the ground.
    dust->emission_box_extents = Vector3(0.5f * R, 0.5f * R, 0.38f * T);
    dust->direction = Vector3(0.0f, 1.0f, 0.0f);
    dust->spread = 180.0f;
    dust->initial_velocity_min = 0.03f;
    dust->initial_velocity_max = 0.12f;
    dust->gravity = Vector3(0.0f, -0.02f, 0.0f);
    dust->scale_amount_min = 0.5f;
    dust->scale_amount_max = 1.2f;
    auto mote = additive(gradient_texture("mote"), Color{WARM.r, WARM.g, WARM.b, 0.5f});
    mote->billboard_mode = engine::BillboardMode::PARTICLES;
    auto quad = engine::make_quad(engine::Vector2(0.05f, 0.05f));
    quad->set_surface_material(0, mote);
    dust->mesh = quad;
    dust->cast_shadow = false;
    dust_ = engine::Weak<engine::CPUParticles3D>(dust);

    pool_mat_ = additive(gradient_texture("pool"), Color{WARM.r, WARM.g, WARM.b, 0.0f});
    auto* pool = rig->add_child(std::make_unique<engine::MeshInstance3D>("Pool"));
    // The plane is wider than the pool so the gradient's soft edge has room: its half-width is 1.3
    // R, which puts the 0.62 stop at about 0.8 R and the 0.86 stop at about 1.1 R.
    pool->set_mesh(engine::make_plane(engine::Vector2(2.6f * R, 2.6f * R)));
    pool->material_override = pool_mat_;
    pool->cast_shadow = false;
    // Lifted a little so that it does not flicker against flat ground; the contact shadow sits
    // lower, at 0.01, so the two do not share a plane either.
    pool->set_position(p + Vector3(0.0f, 0.06f, 0.0f));

    auto* holder = rig->add_child(std::make_unique<engine::Node3D>("ShadowHolder"));
    holder->set_position(p + Vector3(0.0f, 0.01f, 0.0f));
    // Cleared first, because the member may still hold the last staging's material when no shadow
    // is made this time.
    shadow_mat_ = nullptr;
    if (engine::MeshInstance3D* shadow = Look::contact_shadow(holder, 0.55 * h, 1.0)) {
        shadow_mat_ = std::dynamic_pointer_cast<engine::StandardMaterial>(shadow->surface_override_material(0));
        if (shadow_mat_) shadow_mat_->albedo_color.a = 0.0f;
    }

    // The dim-in.
    tw_.kill();
    // The fade starts at the present level, so taking over a half-finished one causes no jump:
    // from 0.4, the midpoint is 0.4 + 0.6 * 0.5 = 0.7.
    const double dim_from = dim_;
    const float vig_from = vig_.get() != nullptr ? vig_.get()->modulate.a : 0.0f;
    tw_ = create_tween();
    tw_->set_parallel(true);
    tw_->to(
           [this, dim_from](double u) {
               dim_ = dim_from + (1.0 - dim_from) * u;
               if (dimmer) dimmer(dim_);
           },
           0.0, 1.0, DIM_SECS)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    tw_->to(
        [this, vig_from](double u) {
            if (engine::TextureRect* v = vig_.get()) v->modulate.a = vig_from + (1.0f - vig_from) * static_cast<float>(u);
        },
        0.0, 1.0, DIM_SECS);
    // The wait holds its own copy of the handle, because stage_off() may put another tween into
    // tw_ meanwhile.
    const engine::TweenHandle dim_in = tw_;
    co_await engine::until(dim_in);
    // The staging may have been ended during the wait, or ended and started again; in the second
    // case on_ is true once more, and comparing the rig is what tells this call that it is out of
    // date.
    if (!on_ || spot_.get() == nullptr || rig_.get() != rig) co_return;

    click(true);
    // The lamp-up works through weak handles and shared materials, not the members, since
    // stage_off() resets the lamp members and a later staging replaces the materials.
    engine::Weak<engine::SpotLight3D> ws(spot), wr(rim);
    engine::Weak<engine::CPUParticles3D> wd(dust);
    auto pool_mat = pool_mat_;
    auto shadow_mat = shadow_mat_;
    auto beam_mat = beam_mat_;
    engine::TweenHandle up = rig->create_tween();
    up->set_parallel(true);
    up->to([ws](double e) { if (auto* l = ws.get()) l->light_energy = static_cast<float>(e); }, 0.0,
           static_cast<double>(LAMP_ENERGY), 0.1)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    up->to([wr](double e) { if (auto* l = wr.get()) l->light_energy = static_cast<float>(e); }, 0.0,
           static_cast<double>(RIM_ENERGY), 0.12);
    up->to([pool_mat](double a) { pool_mat->albedo_color.a = static_cast<float>(a); }, 0.0,
           static_cast<double>(POOL_ALPHA), 0.1);
    if (shadow_mat) {
        up->to([shadow_mat](double a) { shadow_mat->albedo_color.a = static_cast<float>(a); }, 0.0, 1.0, 0.12);
    }
    // The beam takes longest, 0.18 s against 0.1 to 0.12 for the rest, so it seems to fill in just
    // after the lamp strikes.
    up->to([beam_mat](double v) { beam_mat->set_param("strength", static_cast<float>(v)); }, 0.0,
           static_cast<double>(BEAM_STRENGTH), 0.18);
    if (auto* d = wd.get()) d->set_emitting(true);
}

// Returns at once and leaves the fading to a tween. With a click the lamps, beam and pool go dark
// immediately, and just the contact shadow, dim and vignette take secs; without one the lights
// fade over secs too.
void Theatre::stage_off(bool with_click, double secs) {
    if (!on_) return;
    // A stage_on() still waiting for its dim-in sees this flag after the wait and stops before
    // lighting anything.
    on_ = false;
    tw_.kill();
    engine::Node3D* rig = rig_.get();
    engine::SpotLight3D* spot = spot_.get();
    engine::SpotLight3D* rim = rim_.get();
    // The members are let go while the local pointers carry on, so the fade below keeps working on
    // this rig and not on one staged later.
    rig_ = engine::Weak<engine::Node3D>();
    spot_ = engine::Weak<engine::SpotLight3D>();
    rim_ = engine::Weak<engine::SpotLight3D>();
    auto pool_mat = pool_mat_;
    auto shadow_mat = shadow_mat_;
    auto beam_mat = beam_mat_;
    if (with_click) {
        click(false);
        if (spot != nullptr) spot->light_energy = 0.0f;
        if (rim != nullptr) rim->light_energy = 0.0f;
        if (beam_mat) beam_mat->set_param("strength", 0.0f);
        if (pool_mat) pool_mat->albedo_color.a = 0.0f;
        if (auto* d = dust_.get()) d->set_emitting(false);
    }
    // The fade belongs to the rig (the staging itself dies at its end, and its lamp-up tweens with it).
    tw_ = create_tween();
    tw_->set_parallel(true);
    const double dim_from = dim_;
    const float vig_from = vig_.get() != nullptr ? vig_.get()->modulate.a : 0.0f;
    tw_->to(
           [this, dim_from](double u) {
               // Falls from wherever the dim stood: from 0.8, a quarter of the way leaves 0.6.
               dim_ = dim_from * (1.0 - u);
               if (dimmer) dimmer(dim_);
           },
           0.0, 1.0, secs)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    tw_->to(
        [this, vig_from](double u) {
            if (engine::TextureRect* v = vig_.get()) v->modulate.a = vig_from * static_cast<float>(1.0 - u);
        },
        0.0, 1.0, secs);
    if (shadow_mat) {
        const float from = shadow_mat->albedo_color.a;
        tw_->to([shadow_mat, from](double u) { shadow_mat->albedo_color.a = from * static_cast<float>(1.0 - u); },
                0.0, 1.0, secs);
    }
    if (!with_click) {
        engine::Weak<engine::SpotLight3D> ws(spot), wr(rim);
        // The starting values are read from the lights themselves, so a staging ended halfway
        // through its lamp-up fades from that brightness without a flash.
        const float s_from = spot != nullptr ? spot->light_energy : 0.0f;
        const float r_from = rim != nullptr ? rim->light_energy : 0.0f;
        const float b_from = beam_mat ? beam_strength() : 0.0f;
        const float p_from = pool_mat ? pool_mat->albedo_color.a : 0.0f;
        tw_->to(
            [ws, wr, s_from, r_from, beam_mat, b_from, pool_mat, p_from](double u) {
                const float k = static_cast<float>(1.0 - u);
                if (auto* l = ws.get()) l->light_energy = s_from * k;
                if (auto* l = wr.get()) l->light_energy = r_from * k;
                if (beam_mat) beam_mat->set_param("strength", b_from * k);
                if (pool_mat) pool_mat->albedo_color.a = p_from * k;
            },
            0.0, 1.0, secs);
    }
    engine::Weak<engine::Node3D> staging(rig);
    // After every fade of the step above, not beside them.
    tw_->set_parallel(false);
    // The weak handle makes this a no-op if the rig has already gone by then. Freeing the rig
    // takes the lamps, beam, dust, pool and shadow holder with it.
    tw_->callback([staging] {
        if (engine::Node3D* n = staging.get()) n->queue_free();
    });
}

// Finishes when the screen is fully black and leaves it so until unblack(). Before the overlays
// exist it returns at once.
engine::Task Theatre::blackout(double secs) {
    engine::ColorRect* b = black_.get();
    if (b == nullptr) co_return;
    b->show();
    // Stops an unblack() still running, whose last step would otherwise hide the rectangle in the
    // middle of this fade.
    black_tw_.kill();
    const float from = b->modulate.a;
    engine::Weak<engine::ColorRect> wb(b);
    black_tw_ = create_tween();
    black_tw_->to([wb, from](double u) {
        if (auto* r = wb.get()) r->modulate.a = from + (1.0f - from) * static_cast<float>(u);
    },
                  0.0, 1.0, secs);
    const engine::TweenHandle fade = black_tw_;
    co_await engine::until(fade);
}

// The counterpart of blackout(), but not awaitable. It does nothing when the black is already
// hidden, and it starts from the alpha reached so far, so it can cut a blackout short smoothly.
void Theatre::unblack(double secs) {
    engine::ColorRect* b = black_.get();
    if (b == nullptr || !b->is_visible()) return;
    black_tw_.kill();
    const float from = b->modulate.a;
    engine::Weak<engine::ColorRect> wb(b);
    black_tw_ = create_tween();
    black_tw_->to([wb, from](double u) {
        if (auto* r = wb.get()) r->modulate.a = from * static_cast<float>(1.0 - u);
    },
                  0.0, 1.0, secs);
    // Runs after the fade, as this tween is not parallel, and returns the rectangle to the hidden
    // state that unblack() checks for.
    black_tw_->callback([wb] {
        if (auto* r = wb.get()) r->hide();
    });
}

void Theatre::click(bool on) {
    // Counted before the platform check, so the count also rises on the web, where no sound is
    // made.
    ++clicks_;
    if (engine::has_feature("web")) return;
    // The stream and its player are made on the first audible click and kept for later ones; the
    // player is a child of this node, which owns it, so just a weak handle is kept.
    if (!click_stream_) {
        click_stream_ = std::make_shared<engine::AudioStreamGenerator>(0.4, engine::GENERATED_MIX_RATE);
        auto made = std::make_unique<engine::AudioPlayer>("Click");
        made->playback.stream = click_stream_;
        made->playback.volume_db = -9.0f;
        player_ = engine::Weak<engine::AudioPlayer>(add_child(std::move(made)));
    }
    engine::AudioPlayer* p = player_.get();
    if (p == nullptr) return;
    // A player that is still running is left alone, as calling play() on it could restart the
    // sound.
    if (!p->is_playing()) p->play();
    click_stream_->push_frames(click_frames(on, engine::rng()));
}

}  // namespace vostrel
