// The release audit's decision: the package's files in order (the first missing one fails), then the
// pinned values in one test, each mismatch named with its value and the one wanted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vostrel {

struct ReleaseFacts {
    long long protocol = 0;
    std::vector<std::string> roster;  // the opponent roster in order
    double jab_contact = 0;           // the ghost armor's "jab" contact; 0 when its sidecar has none
};

struct ReleasePins {
    long long protocol = 22;
    size_t roster_size = 22;
    double jab_contact = 8.0 / 24.0;
};

struct AuditAnswer {
    int code = 1;
    bool error = true;  // an error line (else a printed line)
    std::string line;
};

// The model files the package must hold, in the order they are tested.
const std::vector<std::string>& release_files();
// The add-on units the package must hold; a unit is in the package when it was compiled into the program.
struct ReleaseUnit {
    std::string path;
    bool present = false;
};
const std::vector<ReleaseUnit>& release_units();

AuditAnswer audit_release(const std::function<bool(const std::string&)>& file_exists,
                          const std::vector<ReleaseUnit>& units, const ReleaseFacts& facts,
                          const ReleasePins& pins = ReleasePins());

}  // namespace vostrel
