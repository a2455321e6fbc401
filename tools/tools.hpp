// The tools of this folder, each made by its own file's factory, and the bodies that tests run directly.
#pragma once

#include <memory>

namespace vostrel {

class Tool;

std::unique_ptr<Tool> make_sim_mind();

// sim_mind's whole printout, on the process-wide generator it seeds itself; it writes and reads the save
// that VOSTREL_SAVE names.
void run_sim_mind();

}  // namespace vostrel
