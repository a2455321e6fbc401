#include "engine/core/config_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"

namespace engine {

namespace {

SaveWriteHook& write_hook() {
    static SaveWriteHook hook;
    return hook;
}

std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the temporary file completely and durably, then renames it over the target.
bool replace_file(const std::string& path, const std::string& text, std::string& error) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t allowed = text.size();
    if (write_hook()) allowed = std::min(write_hook()(text), text.size());
    bool ok = write_all(fd, text.data(), allowed);
    if (ok && allowed < text.size()) {
        ::close(fd);   // interrupted on purpose: leave the partial file as a crash would
        error = "write interrupted";
        return false;
    }
    if (!ok) error = std::strerror(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; some file systems cannot sync a folder, which costs nothing but safety.
    int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

void set_save_write_hook(SaveWriteHook hook) { write_hook() = std::move(hook); }

ConfigStatus ConfigFile::load(const std::string& path) {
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
    if (replace_file(path, to_text(), error)) return true;
    log_warn("[config] cannot save {}: {}", path, error);
    return false;
}

bool ConfigFile::parse(std::string_view text) { return parse_from(text, "text"); }

bool ConfigFile::parse_from(std::string_view text, const std::string& origin) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);   // a byte-order mark from an editor
    ConfigFile result;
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
            fine = line.back() == ']' && line.size() >= 2;
            if (fine) current = &result.section_for(std::string(trim(line.substr(1, line.size() - 2))));
        } else {
            size_t equals = line.find('=');
            std::string_view key;
            if (equals != std::string_view::npos) key = trim(line.substr(0, equals));
            Variant value;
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
    sections_ = std::move(result.sections_);
    return true;
}

std::string ConfigFile::to_text() const {
    std::string out;
    auto write_values = [&out](const Section& section) {
        for (const auto& [key, value] : section.values) {
            out += key.as_string();
            out += '=';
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
    return out;
}

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    for (const Section& section : sections_)
        if (section.name == name) return &section;
    return nullptr;
}

ConfigFile::Section& ConfigFile::section_for(const std::string& name) {
    for (Section& section : sections_)
        if (section.name == name) return section;
    sections_.push_back(Section{name, Dictionary()});
    return sections_.back();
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

bool ConfigFile::erase(const std::string& section, const std::string& key) {
    for (Section& candidate : sections_)
        if (candidate.name == section) return candidate.values.erase(key);
    return false;
}

bool ConfigFile::erase_section(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it->name == section) {
            sections_.erase(it);
            return true;
        }
    }
    return false;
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
