/*
 * Builds and takes apart a tree in which parents own their children and children point back at
 * their parent. Children arrive through adopt and leave through remove_child or the destructor,
 * and adding or removing one keeps the child list, the parent's optional name index and the scene
 * tree in step. A rename takes the node out of the index, splits the new name, makes it unique and
 * puts it back, because index entries are found by the node's current name. NodeDeleter runs
 * retire before the destructors. Deferred calls, tweens and timers are handed to the tree with the
 * node's object id.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <cassert>
#include <compare>
#include <functional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

// get_node splits paths at slashes and skips empty parts, so neither kind of name could be reached
// by path: "A/B" becomes "A_B" and "" becomes "Node".
std::string sanitized_name(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.empty()) name = "Node";
    return name;
}

// "Enemy12" is the base "Enemy" numbered 12 (two digits wide); "Enemy" has no number.
struct NumberedName {
    std::string_view base;
    uint64_t number = 0;
    size_t width = 0;
};

NumberedName split_number(std::string_view name) {
    size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    const size_t width = name.size() - start;
    // Eighteen digits stay below 10^18, which leaves room in uint64_t for the + 1 in
    // make_name_unique. A longer run of digits stays part of the base, with no number.
    if (width == 0 || width > 18) return {name, 0, 0};
    uint64_t number = 0;
    for (size_t i = start; i < name.size(); ++i) number = number * 10 + static_cast<uint64_t>(name[i] - '0');
    return {name.substr(0, start), number, width};
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Tries every start position in turn without building lower-cased copies; an empty text matches at
// once, at position 0.
bool contains_lower(std::string_view name, std::string_view text) {
    if (text.size() > name.size()) return false;
    for (size_t at = 0; at + text.size() <= name.size(); ++at) {
        size_t i = 0;
        while (i < text.size() && ascii_lower(name[at + i]) == ascii_lower(text[i])) ++i;
        if (i == text.size()) return true;
    }
    return false;
}

bool name_matches(const std::string& name, std::string_view text, NameMatch match) {
    switch (match) {
        case NameMatch::EXACT: return name == text;
        // substr stops at the end of a shorter name, so "En" tested for the prefix "Enemy"
        // compares unequal instead of reading past its end.
        case NameMatch::PREFIX: return std::string_view(name).substr(0, text.size()) == text;
        case NameMatch::CONTAINS_LOWER: return contains_lower(name, text);
    }
    return false;
}

// Tests a child before descending into it, and goes on to the next sibling only when that whole
// branch has no match. The starting node itself is not tested.
Node* find_below(const Node& node, std::string_view text, NameMatch match, bool recursive) {
    for (Node* child : node.children()) {
        if (name_matches(child->name(), text, match)) return child;
        if (!recursive) continue;
        if (Node* found = find_below(*child, text, match, true)) return found;
    }
    return nullptr;
}

}  // namespace

Node::Node(std::string name) : name_(sanitized_name(std::move(name))) { split_name(); }

void Node::split_name() {
    const NumberedName split = split_number(name_);
    name_number_ = split.number;
    name_digits_ = static_cast<uint32_t>(split.width);
}

// Retiring comes before delete because exit_tree is virtual: once ~Node runs, the derived part is
// gone and a hook call would reach only Node's own version.
void NodeDeleter::operator()(Node* node) const {
    if (node == nullptr) return;
    Node::retire(*node);
    delete node;
}

// retired_ makes a second call do nothing, so ~Node can drop children through NodePtr after their
// branch was retired from above. The id is given up after the tasks are destroyed, so cleanup in a
// task can still look the node up by it.
void Node::retire(Node& node) {
    if (node.retired_) return;
    // A branch deleted while still inside a tree (its parent is being deleted) leaves it first.
    if (SceneTree* tree = node.tree_) tree->exit_branch(node);
    // Children first, the last one first; a hook above may have added or removed some.
    for (size_t i = node.children_.size(); i-- > 0;) {
        // If five children shrink to two while index 4 is being retired, indexes 3 and 2 are
        // skipped and the loop goes on at 1.
        if (i < node.children_.size()) retire(*node.children_[i]);
    }
    node.destroy_tasks();
    node.retire_id();
    node.retired_ = true;
}

Node::~Node() {
    // Children go first, the last one first. A node deleted by its NodePtr is retired already; a node that
    // never entered a tree owns no tasks, so this path only unlinks.
    name_index_.reset();
    while (!children_.empty()) {
        // The child leaves the list and loses its parent pointer before it is destroyed, so code
        // run by its destruction finds neither a stale entry here nor a way back up.
        NodePtr child = std::move(children_.back());
        children_.pop_back();
        child->parent_ = nullptr;
        child.reset();
    }
    if (tasks_ != nullptr) {
        log_error("[core] \"{}\" was deleted without its free path; its tasks are destroyed late", name_);
        destroy_tasks();
    }
    if (tree_ != nullptr) {
        for (const std::string& group : groups_) tree_->leave_group(*this, group);
        tree_->kinds_left(*this);
        tree_->order_left(*this);
    }
}

void Node::set_name(std::string name) {
    if (parent_ != nullptr && parent_->name_index_ != nullptr) unindex_name();
    name_ = sanitized_name(std::move(name));
    split_name();
    make_name_unique();
    // The index is tested for again because make_name_unique may have just built it, leaving this
    // node out for index_name to add.
    if (parent_ != nullptr && parent_->name_index_ != nullptr) index_name();
}

// A parent with many children keeps, per base of its children's names, the numbers they end in, so that
// adding the hundredth "Projectile" looks up one list instead of reading every sibling's name.
struct Node::NameIndex {
    // Ordered by number, then by digit count, so "Enemy7" and "Enemy07" are separate entries and a
    // name without a number, {0, 0}, sorts first.
    struct Numbered {
        uint64_t number;
        uint32_t digits;  // 0: no number
        auto operator<=>(const Numbered&) const = default;
    };
    // Lets find take a string_view without building a std::string; the standard guarantees equal
    // hashes for a string and a view of the same text.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Sorted; siblings' names are unique, so no entry is there twice.
    std::unordered_map<std::string, std::vector<Numbered>, Hash, std::equal_to<>> bases;
};

namespace {

// Children from which on the parent keeps a NameIndex, and below which it drops it again.
constexpr size_t NAME_INDEX_FROM = 32;
// The gap between the two limits keeps a child count that hovers around 32 from building and
// dropping the index over and over.
constexpr size_t NAME_INDEX_UNTIL = 16;

}  // namespace

// Needs parent_ set, the parent's index present and the final name already split. Inserting at the
// lower bound keeps the list sorted for the binary searches.
void Node::index_name() {
    auto& numbers = parent_->name_index_->bases[std::string(name_base())];
    const NameIndex::Numbered mine{name_number_, name_digits_};
    numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), mine), mine);
}

void Node::unindex_name() {
    auto& bases = parent_->name_index_->bases;
    const auto it = bases.find(name_base());
    if (it == bases.end()) return;
    auto& numbers = it->second;
    const NameIndex::Numbered mine{name_number_, name_digits_};
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), mine);
    if (at != numbers.end() && *at == mine) numbers.erase(at);
    // Dropping an empty list keeps every stored list non-empty, which make_name_unique relies on
    // when it reads front() and back().
    if (numbers.empty()) bases.erase(it);
}

void Node::make_name_unique() {
    if (parent_ == nullptr) return;
    // Whether a sibling has this name, and the highest number among the siblings that share the base (a
    // name without one counts as 1), plus one, which is free. Each name was split when it was set.
    const size_t base = name_.size() - name_digits_;
    bool clash = false;
    uint64_t highest = name_digits_ > 0 ? name_number_ : 1;
    // adopt has already appended the new node, so it counts toward the limit. All the other
    // siblings are entered here, as nothing recorded them while there was no index.
    if (parent_->name_index_ == nullptr && parent_->children_.size() >= NAME_INDEX_FROM) {
        parent_->name_index_ = std::make_unique<NameIndex>();
        for (const NodePtr& sibling : parent_->children_)
            if (sibling.get() != this) sibling->index_name();
    }
    if (const NameIndex* index = parent_->name_index_.get()) {
        // This node is not in the index while its name is being chosen.
        const auto it = index->bases.find(name_base());
        if (it != index->bases.end()) {
            const auto& numbers = it->second;
            clash = std::binary_search(numbers.begin(), numbers.end(),
                                       NameIndex::Numbered{name_number_, name_digits_});
            highest = std::max(highest, numbers.back().number);
            // With siblings "Enemy" and "Enemy0", a second "Enemy0" sees 0 as the last number; the
            // plain "Enemy" raises that to 1, giving "Enemy2", the same as the scan below.
            if (numbers.front() == NameIndex::Numbered{0, 0}) highest = std::max(highest, uint64_t{1});
        }
    } else {
        for (const auto& sibling : parent_->children_) {
            const Node& other = *sibling;
            // The length test keeps "Enemy" from matching the first five letters of "EnemyBoss",
            // which the character comparison alone would accept.
            if (&other == this || other.name_.size() - other.name_digits_ != base) continue;
            if (other.name_.compare(0, base, name_, 0, base) != 0) continue;
            if (other.name_digits_ == name_digits_ && other.name_number_ == name_number_) clash = true;
            highest = std::max(highest, other.name_digits_ > 0 ? other.name_number_ : uint64_t{1});
        }
    }
    if (!clash) return;
    const std::string_view stem(name_.data(), base);
    // With 9 the highest number, a second "Enemy07" becomes "Enemy10"; beside a lone "Enemy", a
    // second one becomes "Enemy2". The width is only a minimum, so 99 goes on to 100. stem views
    // name_, and format finishes its new string before the assignment replaces that text.
    name_ = name_digits_ > 0 ? fmt::format("{}{:0{}}", stem, highest + 1, name_digits_)
                             : fmt::format("{}{}", stem, highest + 1);
    split_name();
}

std::string Node::path() const {
    if (tree_ == nullptr) return {};
    std::vector<const Node*> chain;
    for (const Node* at = this; at != nullptr; at = at->parent_) chain.push_back(at);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        text += '/';
        text += (*it)->name_;
    }
    return text;
}

// A node is not its own ancestor, which is why adopt tests for itself separately; null gives
// false.
bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* at = node != nullptr ? node->parent_ : nullptr; at != nullptr; at = at->parent_)
        if (at == this) return true;
    return false;
}

bool Node::adopt(NodePtr child) {
    if (child == nullptr) {
        log_warn("[core] add_child on \"{}\" was given no node", name_);
        return false;
    }
    // A node placed below itself would form an ownership cycle, and the walks up through parent_
    // would never end.
    assert(child->parent_ == nullptr && child.get() != this && !child->is_ancestor_of(this));
    if (child->retired_ || retired_) {
        log_error("[core] add_child on \"{}\" with a node that is being freed; dropped", name_);
        // Returning destroys child through NodeDeleter, and add_child then answers nullptr.
        return false;
    }
    Node* raw = child.get();
    // The order matters: make_name_unique finds the siblings through parent_, the index needs the
    // final name, and both must be settled before enter hooks can look the node up or rename it.
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->make_name_unique();
    if (name_index_ != nullptr) raw->index_name();
    if (tree_ != nullptr) {
        SceneTree* tree = tree_;
        tree->enter_branch(*raw);
        // An enter hook may have taken the branch out again, so ready runs only if it is still in
        // the same tree.
        if (raw->tree_ == tree) tree->ready_branch(*raw);
    }
    return true;
}

NodePtr Node::remove_child(Node* child) {
    if (child == nullptr || child->parent_ != this) return nullptr;
    if (tree_ != nullptr && child->tree_ == tree_) tree_->exit_branch(*child);
    // exit_tree hooks may have moved it already.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    NodePtr owned = std::move(*it);
    children_.erase(it);
    if (name_index_ != nullptr) {
        // unindex_name reaches the index through parent_, so it has to run before that pointer is
        // cleared.
        owned->unindex_name();
        if (children_.size() < NAME_INDEX_UNTIL) name_index_.reset();
    }
    owned->parent_ = nullptr;
    return owned;
}

Node* Node::get_node(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Node* at = this;
    if (path.front() == '/') {
        if (tree_ == nullptr) return nullptr;
        path.remove_prefix(1);
        const size_t slash = path.find('/');
        const Node* root = tree_->root();
        // For "/root/A/B" the first part, "root", must equal the root's name; the walk then starts
        // at the root with "A/B" left.
        if (path.substr(0, slash) != root->name_) return nullptr;
        at = root;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // "A//B", "A/./B" and "A/B/" therefore all lead to the same node as "A/B".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            if (at == nullptr) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
    }
    return const_cast<Node*>(at);
}

Node* Node::find_child(std::string_view text, NameMatch match, bool recursive) const {
    return find_below(*this, text, match, recursive);
}

// The node's own list holds a group at most once and is filled outside a tree too; the tree is
// told only while the node is inside one.
void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    groups_.push_back(group);
    if (tree_ != nullptr) tree_->join_group(*this, group);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_ != nullptr) tree_->leave_group(*this, group);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::set_process_priority(int priority) {
    if (priority == process_priority_) return;
    process_priority_ = priority;
    if (tree_ != nullptr) tree_->order_priority_changed(*this);
}

void Node::set_process_mode(ProcessMode mode) {
    if (mode == process_mode_) return;
    process_mode_ = mode;
    resolve_process_mode(true);
}

// Stores the result so that can_process need not climb the parents. It is set before the children
// are visited, because they read it from their parent.
void Node::resolve_process_mode(bool below) {
    ProcessMode resolved = process_mode_;
    if (resolved == ProcessMode::INHERIT)
        resolved = parent_ != nullptr ? parent_->resolved_mode_ : ProcessMode::PAUSABLE;
    resolved_mode_ = resolved;
    if (!below) return;
    // A child with a mode of its own does not depend on this node, so its whole branch is left
    // alone: a change to ALWAYS here passes by a DISABLED child and everything under it.
    for (const NodePtr& child : children_)
        if (child->process_mode_ == ProcessMode::INHERIT) child->resolve_process_mode(true);
}

bool Node::can_process() const {
    if (tree_ == nullptr) return false;
    switch (resolved_mode_) {
        case ProcessMode::INHERIT:
        case ProcessMode::PAUSABLE: return !tree_->is_paused();
        case ProcessMode::WHEN_PAUSED: return tree_->is_paused();
        case ProcessMode::ALWAYS: return true;
        case ProcessMode::DISABLED: return false;
    }
    return false;
}

double Node::real_delta() const { return tree_ != nullptr ? tree_->real_delta() : 0.0; }

// A node outside a tree can still schedule work, through the current tree if there is one.
SceneTree* Node::scheduling_tree() const { return tree_ != nullptr ? tree_ : SceneTree::current(); }

void Node::call_deferred(std::function<void()> fn) {
    SceneTree* tree = scheduling_tree();
    if (tree == nullptr) {
        log_warn("[core] call_deferred on \"{}\" with no scene tree; dropped", name_);
        return;
    }
    // Passing the id instead of a pointer lets the tree notice that the node is gone, since a
    // retired id never comes back.
    tree->queue_deferred(object_id(), std::move(fn));
}

void Node::queue_free() {
    if (queued_for_free_) return;
    SceneTree* tree = scheduling_tree();
    if (parent_ == nullptr || tree == nullptr) {
        // Only a parent owns a node; a node without one belongs to whoever holds its unique_ptr.
        log_warn("[core] queue_free on \"{}\", which no parent owns; ignored", name_);
        return;
    }
    // Set only once the request is accepted, so a call refused for want of a parent can be
    // repeated after the node has been adopted.
    queued_for_free_ = true;
    tree->queue_free(*this);
}

TweenHandle Node::create_tween() {
    SceneTree* tree = scheduling_tree();
    if (tree == nullptr) {
        log_error("[core] create_tween on \"{}\" with no scene tree; the tween never runs", name_);
        return TweenHandle();
    }
    return tree->make_tween(object_id());
}

TimerHandle Node::create_timer(double seconds, bool ignore_time_scale) {
    SceneTree* tree = scheduling_tree();
    if (tree == nullptr) {
        log_error("[core] create_timer on \"{}\" with no scene tree; the timer never fires", name_);
        return TimerHandle();
    }
    // The false asks for a single shot; create_repeating_timer passes true in its place.
    return tree->make_timer(object_id(), seconds, false, ignore_time_scale);
}

TimerHandle Node::create_repeating_timer(double interval_seconds, bool ignore_time_scale) {
    SceneTree* tree = scheduling_tree();
    if (tree == nullptr) {
        log_error("[core] create_repeating_timer on \"{}\" with no scene tree; the timer never fires", name_);
        return TimerHandle();
    }
    return tree->make_timer(object_id(), interval_seconds, true, ignore_time_scale);
}

void Node::set_meta(const std::string& key, Variant value) {
    // Replacing in place keeps each key unique, so the first hit in meta is the only one.
    for (auto& entry : meta_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    meta_.emplace_back(key, std::move(value));
}

Variant Node::meta(std::string_view key, Variant default_value) const {
    for (const auto& entry : meta_)
        if (entry.first == key) return entry.second;
    return default_value;
}

bool Node::has_meta(std::string_view key) const {
    return std::any_of(meta_.begin(), meta_.end(), [key](const auto& entry) { return entry.first == key; });
}

void Node::remove_meta(std::string_view key) {
    meta_.erase(std::remove_if(meta_.begin(), meta_.end(), [key](const auto& entry) { return entry.first == key; }),
                meta_.end());
}

// Puts the task at the head of a list whose links live inside the tasks, so linking and unlinking
// need no allocation or search.
void Node::link_task(detail::OwnedTask* task) {
    task->previous_owned_ = nullptr;
    task->next_owned_ = tasks_;
    if (tasks_ != nullptr) tasks_->previous_owned_ = task;
    tasks_ = task;
}

// A task that is already unlinked has null links and is not the head, so a repeated call changes
// nothing.
void Node::unlink_task(detail::OwnedTask* task) {
    if (task->previous_owned_ != nullptr)
        task->previous_owned_->next_owned_ = task->next_owned_;
    else if (tasks_ == task)
        tasks_ = task->next_owned_;
    if (task->next_owned_ != nullptr) task->next_owned_->previous_owned_ = task->previous_owned_;
    task->previous_owned_ = task->next_owned_ = nullptr;
}

void Node::destroy_tasks() {
    while (tasks_ != nullptr) {
        detail::OwnedTask* task = tasks_;
        // Unlinked first because owner_gone may destroy the task, after which its links could not
        // be read. Rereading the head each round also picks up tasks linked meanwhile.
        unlink_task(task);
        task->owner_gone();
    }
}

}  // namespace engine
