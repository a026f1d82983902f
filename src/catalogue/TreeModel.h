#pragma once
// The tree of groups and applications that the main window shows, as a model: nodes in
// pre-order (a group, its applications, the next group ...), each with a level, a caption, a
// check state and an image. The tree view only mirrors it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

class TMyObject;

enum NodeState : int {
    StateNone = 0, // no check box: an application in this state is not installed
    StateUnchecked = 1,
    StateChecked = 2, // the run installs applications in this state
    StateMixed = 3,   // a group whose applications are not all in one state
};

// What the last installation run of this program did with an application.
enum class RunMark : std::uint8_t {
    None, // not chosen, or no run yet
    Succeeded,
    Failed,     // ended with a failing exit code (exitCode), or its copy failed
    NotStarted, // the installer could not be started
    TimedOut,
    Refused,     // the file differs from the one the catalogue verified
    Interrupted, // ended by the stop, or stopped before its installer
    NotReached,  // chosen, but the run ended before it
};

struct TreeNode {
    int level = 0; // 0 group, 1 application
    std::wstring text;
    int state = StateChecked;
    int image = 0;
    int selectedImage = 0;
    TMyObject* entry = nullptr; // the application's catalogue entry
    bool expanded = false;
    // The version found installed when the version rule left the application out; empty else.
    std::wstring installedVersion;
    // The application's installer is not on the medium; for a group, no application's is. Such
    // a node stays in StateNone: no check box, never ticked, never installed.
    bool installerMissing = false;
    RunMark mark = RunMark::None;
    std::uint32_t exitCode = 0; // of a Failed mark
};

class TreeModel {
public:
    size_t Count() const { return nodes_.size(); }
    bool Empty() const { return nodes_.empty(); }
    const TreeNode& operator[](size_t i) const { return nodes_[i]; }
    TreeNode& operator[](size_t i) { return nodes_[i]; }

    void Clear();
    size_t AddGroup(std::wstring text);
    size_t AddApplication(std::wstring text, TMyObject* entry);

    // The group of an application node; none for a group node.
    std::optional<size_t> Parent(size_t node) const;
    // The application nodes of a group: [first, last).
    std::pair<size_t, size_t> Children(size_t group) const;

    // A node whose installer is missing keeps its state.
    void SetState(size_t node, int state);
    void CollapseAll();
    void ExpandAll();

    std::optional<size_t> selected;
    // Called after a node's state changed, so that a view can repaint it.
    std::function<void(size_t)> onStateChanged;

private:
    std::vector<TreeNode> nodes_;
    std::vector<size_t> parents_; // group index of each node (itself for a group)
};

// A group takes the state of its applications when they all share it, else StateMixed; those
// whose installer is missing do not count. Does nothing for an absent or non-group node.
void UpdateGroupState(TreeModel& tree, std::optional<size_t> node, int value);
// Every node below the node takes its state.
void SetChildStates(TreeModel& tree, size_t node);
// Every node, groups and nodes without a check box too, checked or unchecked; but not one whose
// installer is missing.
void SetAllStates(TreeModel& tree, bool checked);
// The applications that can be installed: those whose installer is missing do not count.
int CountApplications(const TreeModel& tree);
int CountChecked(const TreeModel& tree);
// CountChecked "/" CountApplications, the counter label's text.
std::wstring CounterText(const TreeModel& tree);

// The node of a catalogue entry, when the entry has one in this tree that can be ticked: the
// selection rules pass over an application whose installer is missing as over one without a
// node.
std::optional<size_t> NodeOfEntry(const TreeModel& tree, const TMyObject& entry);

} // namespace zlv
