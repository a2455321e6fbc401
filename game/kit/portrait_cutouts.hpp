// The portrait cut-outs of the dialogue box: small 2D fragment programs that fade a portrait picture out
// at its edges in a bust's outline (round over the head, square over the shoulders), so that a
// rectangular picture stands in the box as a figure. The middle of the picture is never changed.
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class ShaderMaterial2D;
}

namespace vostrel {

// The programs, one per cast member who has one.
std::string_view sable_portrait();
std::string_view tobin_portrait();
std::string_view lisbet_portrait();
std::string_view quimble_portrait();
std::string_view fergus_portrait();

// A fresh material running one of the programs, without parameters.
std::shared_ptr<engine::ShaderMaterial2D> cutout_material(std::string_view program);

}  // namespace vostrel
