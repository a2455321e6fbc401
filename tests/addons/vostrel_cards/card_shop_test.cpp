// The card shop menu and its 3D card: the sleeves of the binder, the artwork held in memory, the card's
// settling, tilt limit, flips, stillness while hidden, and the views freed with the shop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace {

using vostrel::CardPreview;
using vostrel::CardShopMenu;
using vostrel::MonsterCards;

// Runs the shop on a folder of its own with no other asset folders, so a card has artwork only if
// the test wrote it. The loader is shared by the shops a test opens, and its cache is what the
// tests look at.
class CardShopTest : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        previous_ = std::filesystem::current_path();
        // Artwork is written and loaded by relative path, so the working folder decides where it
        // lands. It belongs to the whole process and must be put back in TearDown.
        std::filesystem::current_path(dir_);
        searched_ = engine::asset_folders();
        // With the search list empty, artwork elsewhere on the machine cannot turn a missing
        // picture into a found one.
        engine::set_asset_folders({});
        state_ = adopted("cairn");
        state_->money = 500;
    }
    void TearDown() override {
        // The shop is dropped while the state and the loader it points to still exist. The step
        // lets the scene change happen.
        tree_.change_scene(std::make_unique<engine::Node>("Empty"));
        tree_.step(1.0 / 60);
        std::filesystem::current_path(previous_);
        engine::set_asset_folders(searched_);
        CareerTest::TearDown();
    }
    // Artwork files for these cards in the working folder's assets.
    void write_art(std::initializer_list<const char*> ids) {
        std::filesystem::create_directories("assets/cards/art");
        for (const char* id : ids) {
            // A tiny picture of one colour is enough, as the tests ask whether artwork is loaded
            // and not what it shows.
            engine::Image image(8, 12, engine::ImageFormat::RGBA8);
            image.fill(engine::Color{0.2f, 0.6f, 0.9f, 1});
            // A failed assertion in a helper leaves only the helper. The calling test goes on and
            // then fails at its own checks.
            ASSERT_TRUE(image.save_png(MonsterCards::art_path(id)));
        }
    }
    CardShopMenu* open() {
        // Each call builds a new scene with a new shop, so state_ and the card stock must be set
        // before it.
        auto root = std::make_unique<engine::Node>("Root");
        CardShopMenu* shop = root->add_child(std::make_unique<CardShopMenu>(*state_, &loader_));
        tree_.change_scene(std::move(root));
        step();
        return shop;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree_.step(1.0 / 60);
    }
    // Frames until the card stops updating; -1 when it does not within 300.
    int settle(CardPreview& p) {
        for (int i = 0; i < 300; ++i) {
            // Checked before stepping, so a card that is already still gives 0.
            if (!p.is_updating()) return i;
            step();
        }
        return -1;
    }
    std::vector<std::string> held_art() const {
        // Asks the loader's cache rather than the shop, so a picture the shop has let go of but
        // that is still in memory shows up here.
        std::vector<std::string> out;
        for (std::string_view id : MonsterCards::ORDER)
            if (loader_.is_cached(MonsterCards::art_path(id))) out.emplace_back(id);
        return out;
    }

    std::unique_ptr<career_test::TestGameState> state_;
    engine::ResourceLoader loader_{0};
    engine::SceneTree tree_;
    engine::Gui gui_{tree_};
    std::filesystem::path previous_;
    engine::AssetFolders searched_;
};

TEST_F(CardShopTest, SleevesHideTheCardAndOnlyTheShownArtworkIsHeld) {
    write_art({"door_pop_comic", "lamp_spirit_rain_woodblock", "filament_woodcut"});
    // Three cards have artwork but only one is owned, so the binder has both a visible card and
    // sleeves to show.
    state_->card_stock = engine::Dictionary{{"door_pop_comic", 1}};
    CardShopMenu* shop = open();
    EXPECT_EQ(shop->selected(), "door_pop_comic");
    EXPECT_EQ(held_art(), std::vector<std::string>{"door_pop_comic"});
    EXPECT_TRUE(shop->preview()->illustrated());
    // Two selections with no frame between them. The artwork passed over must be released as well,
    // not only the last one shown.
    shop->select("lamp_spirit_rain_woodblock");
    shop->select("filament_woodcut");
    EXPECT_EQ(shop->preview()->card_id(), "filament_woodcut");
    EXPECT_EQ(held_art(), std::vector<std::string>{"filament_woodcut"});
    // The selected card is not owned, so the switch turns it into a sleeve while its artwork is
    // still loaded.
    shop->set_binder(true);
    // At once: a sleeve, no artwork, the old front hidden.
    EXPECT_TRUE(shop->preview()->concealed());
    EXPECT_FALSE(shop->preview()->illustrated());
    EXPECT_EQ(shop->preview()->portrait(), nullptr);
    EXPECT_FALSE(shop->preview()->image()->is_visible());
    EXPECT_TRUE(held_art().empty());
    const CardShopMenu::Row& sleeve = shop->rows().at("filament_woodcut");
    // The picture is hidden by zero opacity and the labels change, while the row itself stays in
    // the list.
    EXPECT_EQ(sleeve.thumb->modulate.a, 0.0f);
    EXPECT_EQ(sleeve.edition->text(), "");
    EXPECT_EQ(sleeve.title->text(), "Not collected");
    // Owning an alternate does not reveal its base card.
    EXPECT_EQ(shop->rows().at("door").title->text(), "Not collected");
    EXPECT_EQ(shop->rows().at("door_pop_comic").title->text(), MonsterCards::title("door"));
    // An owned card is not a sleeve, so selecting it in the binder loads its artwork again.
    shop->select("door_pop_comic");
    EXPECT_EQ(held_art(), std::vector<std::string>{"door_pop_comic"});
}

TEST_F(CardShopTest, MissingArtworkPrintsAPlainCardAndCachesNothing) {
    CardShopMenu* shop = open();
    EXPECT_FALSE(shop->preview()->illustrated());
    EXPECT_FALSE(shop->preview()->concealed());
    // The failed lookup must leave nothing in the cache, and the row still gets a thumbnail of the
    // normal width at full opacity.
    EXPECT_TRUE(held_art().empty());
    const CardShopMenu::Row& row = shop->rows().at("cairn");
    ASSERT_NE(row.thumb->texture, nullptr);
    EXPECT_EQ(row.thumb->texture->width(), CardShopMenu::THUMB_W);
    EXPECT_EQ(row.thumb->modulate.a, 1.0f);
}

TEST_F(CardShopTest, TheCardSettlesClampsItsTiltAndAlwaysFlipsToTheOtherSide) {
    CardShopMenu* shop = open();
    CardPreview& p = *shop->preview();
    EXPECT_GE(settle(p), 0);
    // Compared exactly: the card must come to rest on its target, not merely near it.
    EXPECT_EQ(p.card()->rotation(), p.target_rotation());
    // A settled card no longer needs its stage drawn in every frame.
    EXPECT_NE(p.stage_view()->update_mode, engine::ViewUpdate::ALWAYS);
    const float yaw = p.target_rotation().y;
    // A complete drag: press at (10, 10), move by (180, 100) with the left button held, release at
    // (190, 110). The sideways part must turn the card by more than one radian, and the downward
    // part is large enough to run into the tilt limit.
    engine::InputEvent down =
        engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, {10, 10});
    p.gui_input(down);
    engine::InputEvent move = engine::InputEvent::mouse_motion_event(
        {190, 110}, {180, 100}, engine::mouse_button_bit(engine::MouseButton::LEFT));
    p.gui_input(move);
    engine::InputEvent up =
        engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, {190, 110});
    p.gui_input(up);
    EXPECT_FALSE(p.dragging());
    EXPECT_GT(std::abs(p.target_rotation().y - yaw), 1.0f);
    EXPECT_FLOAT_EQ(p.target_rotation().x, CardPreview::TILT_LIMIT);
    // The drags add up, since the target is not reset between passes. Leaving the flips aside, the
    // sideways total runs 0, 870, -780, 1500, so the flip is tried from very different angles and
    // after several turns both ways.
    for (float drag : {0.0f, 870.0f, -1650.0f, 2280.0f}) {
        engine::InputEvent touch = engine::InputEvent::touch_drag_event(0, {0, 0}, {drag, -120});
        p.gui_input(touch);
        ASSERT_GE(settle(p), 0) << drag;
        // Read once the card is at rest, because a card still turning could change sides on its
        // own before the flip.
        const bool front = p.front_facing();
        p.flip_card();
        ASSERT_GE(settle(p), 0) << drag;
        EXPECT_NE(p.front_facing(), front) << drag;
        EXPECT_TRUE(std::isfinite(p.card()->rotation().y));
    }
}

TEST_F(CardShopTest, AHiddenShopHoldsTheCardStillAndClosingFreesTheViews) {
    CardShopMenu* shop = open();
    CardPreview& p = *shop->preview();
    // Settled first and then turned, so the card has movement left to do when the shop is hidden.
    // Standing still afterwards is then due to the hiding.
    settle(p);
    p.turn({15, 0});
    shop->hide();
    // Gives the hiding time to take effect before the angle is noted; the next frame must not
    // change it.
    step(2);
    const engine::Vector3 held = p.card()->rotation();
    step();
    EXPECT_EQ(p.card()->rotation(), held);
    shop->show();
    // Shown again, the card has to finish the interrupted turn and come to rest.
    EXPECT_GE(settle(p), 0);
    engine::Weak<CardPreview> preview(&p);
    // Weak references taken before the shop is freed, since plain pointers could not tell
    // afterwards whether the views are gone.
    engine::Weak<engine::Viewport> stage(p.stage_view()), print(p.print_view()), back(p.back_view());
    shop->queue_free();
    // Freeing is deferred, so the views may be tested only after frames have passed.
    step(2);
    EXPECT_EQ(preview.get(), nullptr);
    EXPECT_EQ(stage.get(), nullptr);
    EXPECT_EQ(print.get(), nullptr);
    EXPECT_EQ(back.get(), nullptr);
    EXPECT_TRUE(held_art().empty());
}

// The town's flow: the rows, the first card, a sleeve's press that only finds the card in the singles, one
// booking per press with the career's answer, and the binder's count.
TEST_F(CardShopTest, TheTownFlowFindsASleeveInTheSinglesThenBuysOnePerPress) {
    // Nothing is owned at the start, so in the binder every card is a sleeve and the count begins
    // at 0.
    state_->card_stock = engine::Dictionary{};
    CardShopMenu* shop = open();
    ASSERT_EQ(shop->rows().size(), MonsterCards::BROWSE_ORDER.size());
    ASSERT_EQ(shop->rows().size(), 25u);
    // Lower than any row can lie, so the first comparison passes. After that each row must be
    // strictly below the one before, which proves the order on screen.
    float last_y = -1e9f;
    for (std::string_view id : MonsterCards::BROWSE_ORDER) {
        const auto row = shop->rows().find(std::string(id));
        ASSERT_NE(row, shop->rows().end()) << id;
        const float y = row->second.title->global_rect().position.y;
        EXPECT_GT(y, last_y) << id;
        last_y = y;
    }
    EXPECT_EQ(shop->selected(), "door_pop_comic");
    EXPECT_EQ(shop->progress()->text(), "0 / 25 collected");
    int purchased = 0;
    shop->purchased.connect(nullptr, [&purchased] { ++purchased; });
    shop->set_binder(true);
    ASSERT_TRUE(shop->is_sleeve("door_pop_comic"));
    EXPECT_EQ(shop->buy_button()->text(), "Find in singles");
    const int saves = state_->saves;
    // The press on a sleeve only leads back to the singles with the same card selected. Saves,
    // money and the purchased signal must all stay as they were.
    shop->buy_button()->press();
    step();
    EXPECT_FALSE(shop->is_binder());
    EXPECT_EQ(shop->selected(), "door_pop_comic");
    EXPECT_EQ(state_->saves, saves);
    EXPECT_EQ(state_->money, 500);
    EXPECT_EQ(purchased, 0);
    // Now the press buys, once.
    career_test::TestGameState twin;
    twin.card_stock = engine::Dictionary{};
    twin.money = 500;
    const std::string answer = twin.buy_monster_card("door_pop_comic").get("message", "").to_string();
    shop->buy_button()->press();
    step();
    EXPECT_EQ(state_->saves, saves + 1);
    // The card costs 75: 500 - 75 = 425. A press that booked twice would show here, in the save
    // count and in the signal count.
    EXPECT_EQ(state_->money, 425);
    EXPECT_EQ(purchased, 1);
    EXPECT_EQ(shop->message()->text(), answer);
    EXPECT_EQ(shop->progress()->text(), "1 / 25 collected");
    EXPECT_EQ(MonsterCards::collected(state_->card_stock), 1);
}

// The card stays inside the stage that films it at every turn and allowed tilt, in a landscape, a portrait
// and a phone's window.
TEST_F(CardShopTest, TheCardsCornersStayInsideTheStageAtEveryAngle) {
    for (engine::Vector2 window :
         {engine::Vector2(1280, 720), engine::Vector2(780, 950), engine::Vector2(844, 390)}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        // Set before the shop opens, so its layout and the stage are made for this window.
        gui_.set_viewport_size(window);
        CardShopMenu* shop = open();
        step(3);
        CardPreview& p = *shop->preview();
        // The size of the view that films the card, not of the window, because the camera projects
        // into that view.
        const engine::Vector2 stage(static_cast<float>(p.stage_view()->width()),
                                    static_cast<float>(p.stage_view()->height()));
        const engine::Camera3D& cam = *p.camera();
        for (float pitch : {-CardPreview::TILT_LIMIT, 0.0f, CardPreview::TILT_LIMIT}) {
            // 24 turns of 15 degrees, at three tilts and eight corners, make 576 points for each
            // window.
            for (int k = 0; k < 24; ++k) {
                const float yaw = static_cast<float>(k) * 2.0f * 3.14159265f / 24.0f;
                // Written straight to the card and read back without a frame in between, so the
                // preview's own movement cannot change the angle.
                p.card()->set_rotation(engine::Vector3(pitch, yaw, 0));
                const engine::Transform3D t = p.card()->global_transform();
                for (int c = 0; c < 8; ++c) {
                    // The three bits of c pick the side on each axis. For c = 5, binary 101, the
                    // corner is at +W/2, -H/2, +T/2, and 0 to 7 covers all eight.
                    const engine::Vector3 corner((c & 1 ? 0.5f : -0.5f) * CardPreview::CARD_W,
                                                 (c & 2 ? 0.5f : -0.5f) * CardPreview::CARD_H,
                                                 (c & 4 ? 0.5f : -0.5f) * CardPreview::CARD_T);
                    const engine::Vector3 at = t.xform(corner);
                    // Must hold before projecting, as a point behind the camera has no meaningful
                    // place on the screen.
                    ASSERT_FALSE(cam.is_position_behind(at));
                    const engine::Vector2 px = cam.project_to_screen(at);
                    EXPECT_TRUE(px.x >= 0 && px.y >= 0 && px.x <= stage.x && px.y <= stage.y)
                        << "pitch " << pitch << " yaw " << yaw << " corner " << c << " at " << px.x << ", "
                        << px.y;
                }
            }
        }
        // Frees this window's shop before the next size is set, so only one shop is laid out at a
        // time.
        shop->queue_free();
        step(2);
    }
}

}  // namespace
