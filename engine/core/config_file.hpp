// ConfigFile: sections of ordered key=value lines, each value one Variant in its text form; the save format.
//   [ranch]
//   version=5
//   learned={1: "jab", 2: "hook"}
// Saving goes through a temporary file beside the target that is flushed to disk and renamed over it, so a
// crash or a full disk leaves the previous file whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class ConfigStatus { OK, MISSING, CORRUPT };

class ConfigFile {
public:
    // MISSING when there is no such file; CORRUPT (with a "[config]" warning naming the line) when it does
    // not parse or cannot be read. Anything but OK leaves the contents as they were.
    ConfigStatus load(const std::string& path);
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
    void clear() { sections_.clear(); }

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
};

// Test seam for interrupted saves: called with the bytes about to go into the temporary file, it answers how
// many of them really get written. Fewer than all stops the save there, as a crash or a full disk would (no
// rename, save() returns false). nullptr restores normal writing.
using SaveWriteHook = std::function<size_t(std::string_view data)>;
void set_save_write_hook(SaveWriteHook hook);

}  // namespace engine
