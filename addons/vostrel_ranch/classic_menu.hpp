// ClassicMenu: the town's main list, a TypeMenu held at the top right of the screen `right_inset` px in from
// the right edge and `top_inset` px down from the top.
#pragma once

#include "addons/vostrel_ranch/type_menu.hpp"

namespace vostrel {

class ClassicMenu : public TypeMenu {
public:
    explicit ClassicMenu(std::string name = "ClassicMenu");

    float right_inset = 18.0f;
    float top_inset = 20.0f;

    void setup(std::vector<MenuAction> actions, std::shared_ptr<const engine::Font> font, int size,
               float width) override;

protected:
    void ready() override;

private:
    void place();
    float width_ = 0.0f;
};

}  // namespace vostrel
