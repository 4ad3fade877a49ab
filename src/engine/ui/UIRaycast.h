#pragma once
// Hit testing: which raycast targets lie under a point, topmost first. A graphic is a candidate
// when it is active and enabled, a raycast target, below a canvas with a GraphicRaycaster, not
// below a canvas group that blocks raycasts, inside every mask above it, and its own shape
// contains the point.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

namespace nomlet {

class Canvas;
class CanvasGroup;

struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* node = nullptr;
};

class UIRaycast {
public:
    // `point` is in UI space (y up).
    static std::vector<RaycastHit> All(const Scene& scene, Vector2 point);
    // The topmost hit, or an empty hit.
    static RaycastHit Top(const Scene& scene, Vector2 point);
};

// UIRaycast::Top's answer from the hierarchy's shape kept between calls: for each outermost
// canvas (one with no canvas above it), the raycast targets below a raycaster and the canvas nodes
// above them; all of them sorted topmost first. A subtree without raycast targets (a hidden
// window, flying coins, texts) is kept as one bare entry. The outermost canvases are looked for
// again when a scene root holding canvases changed shape (subtrees without canvases are passed
// by). When a canvas's StructureVersion moved, the changed subtrees are found by their versions:
// where every change lies in bare subtrees that are still bare, below objects whose own parts and
// children are as they were, the part is patched in place (new versions, nothing else); otherwise,
// or when one of its canvases' sorting changed, the part is taken again, so a hidden, re-parented
// or destroyed node is never hit from a stale list. Positions, sizes and the canvas groups'
// blocking are read at every call, so a moved node is hit where it is now: a call at a point asked
// before in the same shape compares the frame inputs (rectangle, position, scale) and blocking
// flags the earlier answer read, and gives that answer when all are as they were (not for a
// graphic whose shape is more than its rectangle). Taking a part again
// reads only the subtrees whose shape changed: a subtree whose StructureVersion and canvas sortings
// are as last time, below a canvas and raycaster as before, is copied from the old part, its
// canvases' keys put on the key above as it is now (a window's canvas re-sorted as it opens copies
// its content). A subtree hidden keeps what it held on a small shelf, so that showing it again (a
// window between openings) copies its children that kept their shape. A call lays out only the
// nodes above the targets it tries, topmost first, and stops at the first hit. Holds pointers into
// `scene`, which must outlive it; main thread only.
class UIRaycastCache {
public:
    explicit UIRaycastCache(const Scene& scene) : scene_(scene) {}

    RaycastHit Top(Vector2 point);
    // How many times a canvas's part was taken, and how many nodes those takes read rather than
    // copied (tests check that changes retake what they touch, and only that).
    size_t Takes() const { return takes_; }
    // How many times a part was brought up to date in place (every change lay in bare subtrees).
    size_t Patches() const { return patches_; }
    size_t NodesRead() const { return nodesRead_; }
    // How many calls were answered as an earlier call at the same point, nothing it read having
    // changed.
    size_t Reuses() const { return reuses_; }

private:
    struct Node {
        const GameObject* object = nullptr;
        const RectTransform* rect = nullptr;
        const CanvasGroup* group = nullptr; // this node's
        int32_t parent = -1;                // -1: the outermost canvas, laid out on the screen
        int32_t mask = -1;                  // the nearest node with a mask, this one or above
        int32_t grouped = -1;               // the nearest node with a canvas group, this one or above
    };
    struct Target {
        const Graphic* graphic = nullptr;
        uint32_t node = 0;
        uint32_t canvas = 0; // index into the part's keys
    };
    struct Sorting {
        const Canvas* canvas = nullptr;
        int order = 0;
        bool override = false;
    };
    // A canvas's sorting key: sorting orders from the root canvas down, in the part's keyData.
    struct Key {
        uint32_t begin = 0;
        uint32_t size = 0;
    };
    // What the walk carries down to a node.
    struct Context {
        bool inCanvas = false;
        bool raycaster = false;
        int32_t parent = -1;
        int32_t mask = -1;
        int32_t grouped = -1;
        uint32_t canvas = 0; // index into the part's keys
    };
    // One node the walk passed (every node, in or out of a canvas, shown or not), depth first,
    // with where its subtree's entries begin in the part's lists; they end where the next visit
    // outside the subtree begins.
    struct Visit {
        const GameObject* object = nullptr;
        uint64_t version = 0;
        uint32_t end = 0; // one past the subtree's last visit
        uint32_t nodes = 0, targets = 0, keys = 0, keyData = 0, sortings = 0;
        Context in;
        // The subtree holds no raycast target (hidden, or only effects, texts and pictures that
        // let the pointer through): kept as this one visit, without its nodes.
        bool bare = false;
    };
    // What one outermost canvas holds, in hierarchy order.
    struct Part {
        const GameObject* root = nullptr; // the canvas node; compared, never followed
        uint64_t version = 0;
        std::vector<Node> nodes;
        std::vector<Target> targets;
        std::vector<Key> keys;
        std::vector<int> keyData;
        std::vector<Sorting> sortings;
        std::vector<Visit> visits;
        // Per call: frames and clips laid out so far, valid where their stamp is the call's.
        std::vector<UIFrame> frames;
        std::vector<Rect> clips;
        std::vector<uint32_t> frameStamps;
        std::vector<uint32_t> clipStamps;

        // Empties what a take fills (the per-call layout lists are sized by the take itself),
        // keeping the capacity for the next take.
        void ClearTaken() {
            nodes.clear();
            targets.clear();
            keys.clear();
            keyData.clear();
            sortings.clear();
            visits.clear();
        }
    };
    struct Ref {
        uint32_t part = 0;
        uint32_t target = 0;
    };

    // What a hidden subtree held when it was last shown, as a part of its own (its keys begin with
    // the key of the canvas above it; references out of it are -1), so that showing it again
    // copies the children that kept their shape instead of reading them.
    struct Shelved {
        const GameObject* object = nullptr; // compared, never followed
        Part part;
    };

    // What a node's frame is made of besides its parent's: its rectangle's anchors, pivot and size
    // and its position and scale.
    struct FrameInputs {
        std::array<float, 12> values{};
    };
    // A node laid out, by what its frame is read from (alive while the shape is the same).
    struct Laid {
        const RectTransform* rect = nullptr;
        const Transform* transform = nullptr;
        FrameInputs inputs;
    };
    struct GroupSeen {
        const CanvasGroup* group = nullptr;
        bool blocks = false;
    };
    // A call's answer with what it read to reach it: the frames it laid out and the canvas groups
    // it asked. While the cache holds the same shape (the same epoch), the same point is answered
    // the same as long as every one of them is as it was.
    struct Answer {
        Vector2 point;
        uint64_t epoch = 0; // 0: none
        uint32_t used = 0;  // when last answered, for replacing the least recently used
        RaycastHit hit;
        std::vector<Laid> laid;
        std::vector<GroupSeen> groups;
    };

    // A scene root as the last refresh saw it.
    struct RootSeen {
        const GameObject* root = nullptr;
        uint64_t version = 0;
        bool canvases = false;
    };

    bool Fresh(const Part& part, const GameObject& root) const;
    static bool Patch(Part& part, uint32_t visit, const GameObject& node);
    bool Patched(Part& part, const GameObject& canvas);
    static bool Bare(const GameObject& node, bool raycaster);
    static bool SortingsFresh(const Part& part, size_t begin, size_t end);
    bool Unchanged() const;
    void FindCanvases(const GameObject& node);
    void Refresh();
    void Retake(); // Refresh's work once something changed
    void Sort();
    void Take(Part& part, const GameObject& root, const Part* old);
    void TakeNode(Part& part, const GameObject& node, Context ctx, const Part* old, uint32_t was);
    bool Reusable(const Part& old, uint32_t was, const GameObject& node, const Context& ctx) const;
    void Copy(Part& part, const Part& old, uint32_t was, const Context& ctx);
    void Shelve(const GameObject& node, const Part& old, uint32_t was);
    std::unique_ptr<Shelved> Unshelve(const GameObject& node);
    bool Blocked(const Part& part, uint32_t node);
    static FrameInputs InputsOf(const Node& node);
    bool StillHolds(const Answer& answer) const;
    RaycastHit Walk(Vector2 point);
    const UIFrame& FrameOf(Part& part, uint32_t node);
    const Rect& ClipOf(Part& part, uint32_t maskNode);

    const Scene& scene_;
    size_t takes_ = 0;
    size_t patches_ = 0;
    size_t nodesRead_ = 0;
    size_t reuses_ = 0;
    uint64_t sceneSeen_ = UINT64_MAX; // the scene's StructureVersion at the last refresh
    std::vector<RootSeen> roots_;
    std::vector<const GameObject*> found_; // the outermost canvases, in hierarchy order
    std::vector<Part> parts_;  // one per found_ entry
    Part spare_;               // a retired part whose buffers the next take reuses
    std::vector<std::unique_ptr<Shelved>> shelf_; // oldest first; bounded
    std::vector<Ref> order_;   // every part's targets, topmost first
    std::vector<Sorting> sortings_; // every part's sortings, in one list for Unchanged
    uint32_t stamp_ = 0;
    uint64_t epoch_ = 1; // moves whenever a refresh changed what the cache holds
    std::array<Answer, 4> answers_;
    uint32_t uses_ = 0;
    Answer* recording_ = nullptr; // the answer the walk under way fills in, if any
};

} // namespace nomlet
