/*
 * Keeps sections of key=value pairs in a vector in file order, with a map from section name to
 * position for lookup. Loading and parsing share one parser that fills a separate object and moves
 * it in at the end, so a bad line leaves the old contents alone; saving turns everything back into
 * text for replace_file. Code that adds, removes or moves sections has to keep the vector and the
 * map in step.
 */
#include "engine/core/config_file.hpp"

#include <optional>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"

namespace engine {

namespace {

// The carriage return counts as a blank, so files with Windows line ends parse the same. The
// result points into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

ConfigStatus ConfigFile::load(const std::string& path, uint64_t max_bytes) {
    const std::optional<uint64_t> size = file_size(path);
    // A file of exactly max_bytes is still read. A missing file has no size, so it passes here and
    // is told apart after the failed read.
    if (size && *size > max_bytes) {
        log_warn("[config] {} holds {} bytes, more than the {} such a file may hold; not read", path, *size,
                 max_bytes);
        return ConfigStatus::CORRUPT;
    }
    std::string text;
    if (!read_file(path, text)) {
        if (!file_exists(path)) return ConfigStatus::MISSING;
        log_warn("[config] {} exists but cannot be read", path);
        return ConfigStatus::CORRUPT;
    }
    return parse_from(text, path) ? ConfigStatus::OK : ConfigStatus::CORRUPT;
}

bool ConfigFile::save(const std::string& path) const {
    std::string error;
    if (replace_file(path, to_text(), &error)) return true;
    log_warn("[config] cannot save {}: {}", path, error);
    return false;
}

bool ConfigFile::parse(std::string_view text) { return parse_from(text, "text"); }

bool ConfigFile::parse_from(std::string_view text, const std::string& origin) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);   // a byte-order mark from an editor
    ConfigFile result;
    // Points into result.sections_, whose elements may move when a section is added. It stays
    // valid because both section_for calls below assign their result to it.
    Section* current = nullptr;
    size_t line_number = 0;
    while (!text.empty() || line_number == 0) {
        ++line_number;
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;

        bool fine = true;
        if (line[0] == '[') {
            // An empty pair of brackets names section "", the one that also takes keys before any
            // header. A header seen twice goes back to the first section of that name.
            fine = line.back() == ']' && line.size() >= 2;
            if (fine) current = &result.section_for(std::string(trim(line.substr(1, line.size() - 2))));
        } else {
            size_t equals = line.find('=');
            std::string_view key;
            if (equals != std::string_view::npos) key = trim(line.substr(0, equals));
            Variant value;
            // The first '=' splits the line, so a=b=c has the key a and the value text b=c.
            // Without '=' the key stays empty and && stops before equals + 1, which would wrap to
            // 0 and read the whole line as a value.
            fine = !key.empty() && parse_text(line.substr(equals + 1), value);
            if (fine) {
                if (current == nullptr) current = &result.section_for("");
                current->values.set(std::string(key), std::move(value));
            }
        }
        if (!fine) {
            log_warn("[config] {} line {} does not parse: {}", origin, line_number, line.substr(0, 80));
            return false;
        }
    }
    // Both members move together because the positions in index_ belong to this very vector.
    sections_ = std::move(result.sections_);
    index_ = std::move(result.index_);
    return true;
}

std::string ConfigFile::to_text() const {
    std::string out;
    auto write_values = [&out](const Section& section) {
        for (const auto& [key, value] : section.values) {
            out += key.as_string();
            out += '=';
            // Qualified because the member to_text hides the free function of that name.
            out += engine::to_text(value);
            out += '\n';
        }
    };
    // Keys without a section must come before the first header to read back the same.
    if (const Section* loose = find_section("")) write_values(*loose);
    for (const Section& section : sections_) {
        if (section.name.empty()) continue;
        if (!out.empty()) out += '\n';
        out += '[' + section.name + "]\n";
        write_values(section);
    }
    // A first key that itself begins with the bytes of a byte-order mark would lose them to the reader,
    // which drops one mark: give it one to drop.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.insert(0, "\xEF\xBB\xBF");
    return out;
}

// The pointer holds only until sections are added or erased, since either may move the vector's
// elements.
const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    const auto found = index_.find(name);
    return found != index_.end() ? &sections_[found->second] : nullptr;
}

ConfigFile::Section& ConfigFile::section_for(const std::string& name) {
    // For a new name emplace records the current size, the very position push_back then fills; a
    // known name keeps its entry and added is false.
    const auto [found, added] = index_.emplace(name, sections_.size());
    if (added) sections_.push_back(Section{name, Dictionary()});
    return sections_[found->second];
}

Variant ConfigFile::get(const std::string& section, const std::string& key, const Variant& fallback) const {
    const Section* found = find_section(section);
    return found != nullptr ? found->values.get(key, fallback) : fallback;
}

void ConfigFile::set(const std::string& section, const std::string& key, Variant value) {
    section_for(section).values.set(key, std::move(value));
}

bool ConfigFile::has(const std::string& section, const std::string& key) const {
    const Section* found = find_section(section);
    return found != nullptr && found->values.has(key);
}

bool ConfigFile::has_section(const std::string& section) const { return find_section(section) != nullptr; }

// Erasing the last key leaves its section in place, empty.
bool ConfigFile::erase(const std::string& section, const std::string& key) {
    const auto found = index_.find(section);
    return found != index_.end() && sections_[found->second].values.erase(key);
}

bool ConfigFile::erase_section(const std::string& section) {
    const auto found = index_.find(section);
    if (found == index_.end()) return false;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(found->second));
    index_.clear();
    // Sections behind the erased one move down a place: with a, b, c at 0, 1, 2, erasing a leaves
    // b at 0 and c at 1, so the old positions cannot be kept.
    for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(sections_[i].name, i);
    return true;
}

void ConfigFile::clear() {
    sections_.clear();
    index_.clear();
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
    std::vector<std::string> names;
    if (const Section* found = find_section(section))
        for (const auto& entry : found->values) names.push_back(entry.first.as_string());
    return names;
}

}  // namespace engine
