// The town on a test career: the scene as the scene switch makes it, in a tree with an input router, an
// interface and the scene shell, run from a scratch folder that holds no models, stepped at 1/60 s, with
// every log line kept and every dialogue line read with its speaker.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/town/town.hpp"
#include "game/town/town_scene.hpp"
#include "game/town/town_social.hpp"
#include "game/town/town_ui.hpp"
#include "tests/game/kit/scene_fixture.hpp"

namespace town_test {

constexpr double FRAME = 1.0 / 60.0;

struct Said {
    std::string who;
    std::string line;
};

class TownTest : public kit_fixture::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (const char* path : {vostrel::SCENE_RANCH, vostrel::SCENE_DISCGOLF, vostrel::SCENE_BATTLE}) {
            const std::string p(path);
            transition_->registry().add(p, [this, p] {
                asked_.push_back(p);
                return std::make_unique<engine::Node>("Elsewhere");
            });
        }
    }

    void TearDown() override {
        town_ = engine::Weak<vostrel::Town>();
        SceneTest::TearDown();
    }

    vostrel::Town* open() {
        std::unique_ptr<vostrel::Town> scene = vostrel::make_town_scene(*state_, &loader_);
        town_ = scene.get();
        tree_.change_scene(std::move(scene));
        tree_.step(FRAME);
        return town_.get();
    }

    vostrel::Town& town() const { return *town_.get(); }
    vostrel::TownUi& ui() const { return *town().get_node<vostrel::TownUi>("UI"); }
    vostrel::TownSocial& social() const { return *town().get_node<vostrel::TownSocial>("TownSocial"); }
    vostrel::DialogueBox& dlg() const { return *ui().dlg(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree_.step(FRAME);
    }
    void seconds(double secs) { step(static_cast<int>(secs * 60.0 + 0.5)); }
    bool step_until(const std::function<bool()>& done, int frames = 60 * 30) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            tree_.step(FRAME);
        }
        return done();
    }

    // Reads out the dialogue that shows, line by line, until the box closes; the lines with speakers.
    std::vector<Said> read_dialogue(int max_lines = 20) {
        std::vector<Said> out;
        if (!step_until([this] { return dlg().is_visible(); }, 60 * 6)) return out;
        for (int i = 0; i < max_lines && dlg().is_visible(); ++i) {
            dlg().advance_input();  // reveal
            out.push_back({dlg().name_plate().is_visible() ? dlg().name_tag().text() : "", dlg().line_label().text()});
            dlg().advance_input();  // on
            step(2);
        }
        step(2);
        return out;
    }
    std::vector<std::string> lines_of(const std::vector<Said>& said) const {
        std::vector<std::string> out;
        for (const Said& s : said) out.push_back(s.line);
        return out;
    }

    // The visible buttons of the column, in order.
    std::vector<engine::Button*> buttons() const {
        std::vector<engine::Button*> out;
        ui().menu_box()->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (b != nullptr && b->is_visible() && !b->is_queued_for_deletion()) out.push_back(b);
        });
        return out;
    }
    engine::Button* button(const std::string& text) const {
        for (engine::Button* b : buttons())
            if (b->text() == text) return b;
        return nullptr;
    }
    engine::Button* main_entry(const std::string& text) const {
        engine::Button* found = nullptr;
        if (ui().town_menu() == nullptr) return nullptr;
        ui().town_menu()->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (b != nullptr && b->text() == text) found = b;
        });
        return found;
    }
    // Presses and lets the deferred screen change run.
    void press(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        b->press();
        step(2);
    }
    std::vector<std::string> labels_of(engine::Node* root) const {
        std::vector<std::string> out;
        if (root == nullptr) return out;
        root->walk([&](engine::Node& n) {
            auto* l = dynamic_cast<engine::Label*>(&n);
            if (l != nullptr && !l->is_queued_for_deletion()) out.push_back(l->text());
        });
        return out;
    }

    engine::Weak<vostrel::Town> town_;
    std::vector<std::string> asked_;
};

}  // namespace town_test
