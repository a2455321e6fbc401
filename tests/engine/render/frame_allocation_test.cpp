// A steady frame allocates nothing in our code: collecting a scene and drawing it reuse their storage.
// Counts calls of the global operator new while two frames are collected and drawn after a warm-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"

// Every form of the global new and delete is replaced, and all of them take memory from malloc (or
// aligned_alloc) and give it back with free: a form left to the library would allocate in its own way and
// then be released here, a mismatch that AddressSanitizer reports.
namespace {
// Calls are counted while this is set, which keeps scene building, warm-up and the test framework
// out of the number.
bool counting = false;
long allocations = 0;

// Out of line, so that the compiler does not pair the replaced operators with malloc and free itself.
[[gnu::noinline]] void* raw_allocate(std::size_t size) {
    // Counts the request before it is served, so a call that then fails is included.
    if (counting) ++allocations;
    // malloc(0) may return null, which the throwing forms would take for running out of memory;
    // operator new has to give a real pointer even for size 0.
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* raw_allocate_aligned(std::size_t size, std::align_val_t alignment) {
    if (counting) ++allocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a whole number of alignments.
    const std::size_t wanted = size == 0 ? 1 : size;
    // Rounds up to the next multiple: 100 bytes at alignment 64 give (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(align, (wanted + align - 1) / align * align);
}
// free takes memory from malloc and from aligned_alloc alike, so one release serves both
// allocators.
[[gnu::noinline]] void raw_release(void* p) noexcept { std::free(p); }

// Turns null into bad_alloc, because callers of the throwing forms do not test the pointer.
void* allocate_or_throw(std::size_t size) {
    if (void* p = raw_allocate(size)) return p;
    throw std::bad_alloc();
}
void* allocate_aligned_or_throw(std::size_t size, std::align_val_t alignment) {
    if (void* p = raw_allocate_aligned(size, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
// The nothrow forms go straight to the raw allocator and hand a null on to the caller; an
// exception leaving a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return raw_allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return raw_allocate(size); }
// The compiler picks the aligned forms for types whose alignment exceeds what plain new
// guarantees.
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned_or_throw(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_aligned_or_throw(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return raw_allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return raw_allocate_aligned(size, alignment);
}

// The forms below ignore size and alignment, since free needs the pointer alone.
void operator delete(void* p) noexcept { raw_release(p); }
void operator delete[](void* p) noexcept { raw_release(p); }
void operator delete(void* p, std::size_t) noexcept { raw_release(p); }
void operator delete[](void* p, std::size_t) noexcept { raw_release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { raw_release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { raw_release(p); }
void operator delete(void* p, std::align_val_t) noexcept { raw_release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { raw_release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { raw_release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { raw_release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { raw_release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { raw_release(p); }

namespace engine {
namespace {

// Mixes sky and fog, a sun with shadows, an omni light, opaque and translucent boxes, instanced
// quads and particles, so that a count of zero speaks for more than one way of drawing. The nodes
// are handed to root as unique_ptr, and the raw pointers kept here serve to set them up.
void build_scene(Node& root) {
    auto* camera = root.add_child(std::make_unique<Camera3D>());
    camera->look_at_from_position(Vector3(0, 5, 12), Vector3(0));
    auto* env = root.add_child(std::make_unique<WorldEnvironment>())->environment.get();
    env->fog_enabled = true;
    env->background_mode = BackgroundMode::SKY;
    env->sky = std::make_shared<ProceduralSkyMaterial>();
    auto* sun = root.add_child(std::make_unique<DirectionalLight3D>());
    sun->set_rotation_degrees(Vector3(-50, 30, 0));
    sun->shadow_enabled = true;
    root.add_child(std::make_unique<OmniLight3D>())->set_position(Vector3(2, 1, 0));
    auto shared = make_box(Vector3(1));
    auto glass = std::make_shared<StandardMaterial>();
    glass->transparency = Transparency::ALPHA;
    glass->albedo_color = Color{1, 1, 1, 0.5f};
    for (int i = 0; i < 30; ++i) {
        auto* box = root.add_child(std::make_unique<MeshInstance3D>());
        box->set_mesh(shared);
        // Rows of six boxes, where i / 6 is a whole-number division that gives the row. For i = 13
        // the column is 1 and the row 2, so x = -2 and z = -1.
        box->set_position(Vector3(i % 6 - 3.0f, 0.5f, i / 6 - 3.0f));
        // Six of the 30 boxes, at i = 0, 5, 10, 15, 20 and 25, become translucent; the other 24
        // get no override.
        if (i % 5 == 0) box->material_override = glass;
    }
    auto grid = std::make_shared<MultiMesh>();
    grid->mesh = make_quad(Vector2(0.1f, 0.4f));
    grid->set_instance_count(500);
    root.add_child(std::make_unique<MultiMeshInstance3D>())->multimesh = grid;
    auto* sparks = root.add_child(std::make_unique<CPUParticles3D>());
    sparks->mesh = make_sphere(0.05f, 0.1f, 4, 6);
    sparks->amount = 20;
    // Half a second in steps of 1/60, run before measuring so that the particles are already under
    // way.
    for (int i = 0; i < 30; ++i) sparks->simulate(1.0 / 60);
}

// Returns how often new was called during two frames, after three frames that are not counted. The
// warm-up lets the view, the renderer and the frame grow their storage to what this scene needs,
// so a count above zero afterwards means a cost that comes back in later frames.
long allocations_of_two_frames(Viewport& view, Renderer& renderer) {
    // Shared by both loops: a new RenderFrame for each frame would lose the storage gained in the
    // warm-up.
    RenderFrame frame;
    for (int warm = 0; warm < 3; ++warm) {
        view.collect(frame);
        renderer.begin_frame();
        renderer.render(frame, view.target());
        renderer.end_frame();
    }
    // Switching counting off does not clear the total, so what an earlier measurement left has to
    // go first.
    allocations = 0;
    counting = true;
    for (int i = 0; i < 2; ++i) {
        view.collect(frame);
        renderer.begin_frame();
        renderer.render(frame, view.target());
        renderer.end_frame();
    }
    // Off before returning, so that whatever the caller's assertion allocates is not counted.
    counting = false;
    return allocations;
}

TEST(FrameAllocations, CollectingAndDrawingASteadyFrameAllocateNothing) {
    // The counter itself counts, whichever form of new is called.
    struct alignas(64) Wide {
        // An alignment of 64 is above what plain new guarantees on common platforms, so
        // make_unique<Wide> goes through the aligned form.
        char bytes[64];
    };
    allocations = 0;
    counting = true;
    auto probe = std::make_unique<int>(1);
    auto row = std::make_unique<int[]>(4);
    auto wide = std::make_unique<Wide>();
    std::unique_ptr<int> quiet(new (std::nothrow) int(2));
    counting = false;
    // One call each for the plain, array, aligned and nothrow forms. ASSERT, because with a
    // counter that misses calls the zeros expected below would prove nothing.
    ASSERT_EQ(allocations, 4);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);

    SceneTree tree;
    auto* view = tree.root()->add_child(std::make_unique<Viewport>());
    build_scene(*view);
    // Needs no window, so collecting the scene is measured even where the GL part further down is
    // skipped.
    NullRenderer null_renderer;
    view->set_renderer(&null_renderer);
    EXPECT_EQ(allocations_of_two_frames(*view, null_renderer), 0);

    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    WindowSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.hidden = true;
    if (!window.open(settings)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    std::unique_ptr<Renderer> gl = make_gl_renderer();
    if (!gl) GTEST_SKIP() << "the GL renderer does not start on this context";
    // The same scene goes to another renderer, whose own storage grows during the warm-up of the
    // second measurement.
    view->set_renderer(gl.get());
    view->set_size(160, 120);
    EXPECT_EQ(allocations_of_two_frames(*view, *gl), 0);
    // The tree is declared before gl and so outlives it; the view has to let go of the renderer
    // before that is destroyed. The renderer in turn goes while the window it was made for is
    // still open.
    view->set_renderer(nullptr);
    gl.reset();
}

}  // namespace
}  // namespace engine
