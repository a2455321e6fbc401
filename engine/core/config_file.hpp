// ConfigFile: sections of ordered key=value lines, each value one Variant in its text form; the save format.
//   [ranch]
//   version=5
//   learned={1: "jab", 2: "hook"}
// Saving goes through a temporary file beside the target that is flushed to disk and renamed over it, so a
// crash or a full disk leaves the previous file whole (replace_file, files.hpp, with its test seam).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class ConfigStatus { OK, MISSING, CORRUPT };

class ConfigFile {
public:
    // MISSING when there is no such file; CORRUPT (with a "[config]" warning naming the line) when it does
    // not parse, cannot be read or is larger than max_bytes (then it is not read at all). Anything but OK
    // leaves the contents as they were.
    ConfigStatus load(const std::string& path, uint64_t max_bytes = std::numeric_limits<uint64_t>::max());
    // True only once the new file has fully replaced the old one.
    bool save(const std::string& path) const;

    // Replaces the contents with the parsed text; on failure logs the bad line and changes nothing.
    // Blank lines and lines starting with ';' or '#' are skipped; keys before any header go to section "".
    bool parse(std::string_view text);
    std::string to_text() const;

    Variant get(const std::string& section, const std::string& key,
                const Variant& fallback = Variant()) const;
    // Keys are plain names (no '=', no line breaks); a new key goes to the end of its section.
    void set(const std::string& section, const std::string& key, Variant value);
    bool has(const std::string& section, const std::string& key) const;
    bool has_section(const std::string& section) const;
    bool erase(const std::string& section, const std::string& key);
    bool erase_section(const std::string& section);
    void clear();

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

private:
    struct Section {
        std::string name;
        Dictionary values;   // String keys in file order
    };

    bool parse_from(std::string_view text, const std::string& origin);
    const Section* find_section(const std::string& name) const;
    Section& section_for(const std::string& name);

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> index_;  // section name to its place in sections_
};

}  // namespace engine
