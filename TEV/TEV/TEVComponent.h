// A node of the UI component tree. Every screen, panel, tile and card is a tree of these:
// each node owns its children in drawing order, places itself in its parent's space by a
// position, size, pivot, scale, shear and three rotations, draws through the engine's
// renderer on a draw layer, and names the gesture classes it accepts or blocks. Scenes
// update their root every frame, draw it, and ask it for the component under a point.
//
// The geometry exists three times: the model values that the program sets, the keyframe
// base from which animations start and the animated values that are shown. Drawing and hit
// testing use the animated values; UpdateComponent brings them in line with values set
// directly. World transforms are cached per component and rebuilt when anything on the
// path to the root changed, including the parent itself.
#ifndef TEV_COMPONENT_H
#define TEV_COMPONENT_H

#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnAnimTarget.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRect.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"
#include "TEV/TEVComponentID.h"
#include "TEV/TEVVisualStateParams.h"

#include "IwColour.h"
#include "IwGeomFMat.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Kiln {
class Anim;
class AnimInstance;
class AnimTimeline;
class Camera;
class ParticleEffect;
class ParticleManager;
class Player;
class Renderer;
class RenderState;
class Texture;
struct TextureRef;
}  // namespace Kiln

namespace TEV {

class ComponentLayout;

class Component : public Kiln::RefCount, public Kiln::GestureAccepter, public Kiln::IAnimTarget {
public:
    // Layers: -999 takes the value from the nearest ancestor that sets one.
    static constexpr int kInheritLayer = -999;
    static constexpr int kLowestLayer = -1;
    static constexpr int kHighestLayer = 7;

    // Animation track names, compared by address.
    static const char* const ANIM_POSITION_HASH;
    static const char* const ANIM_WIDTH_HASH;
    static const char* const ANIM_HEIGHT_HASH;
    static const char* const ANIM_ANGLE_HASH;
    static const char* const ANIM_ANGLEX_HASH;
    static const char* const ANIM_ANGLEY_HASH;
    static const char* const ANIM_SCALEX_HASH;
    static const char* const ANIM_SCALEY_HASH;
    static const char* const ANIM_SHEARX_HASH;
    static const char* const ANIM_SHEARY_HASH;
    static const char* const ANIM_VISIBLE_HASH;
    static const char* const ANIM_COLOR_HASH;
    static const char* const VISUAL_STATE_ANIM_PULSING_HASH;
    static const char* const VISUAL_STATE_ANIM_FLASHING_HASH;
    // Seconds; a default offered to callers.
    static const float ANIM_DURATION;

    // The animatable values, in the order of their record.
    enum Param {
        PARAM_X = 0,
        PARAM_Y = 1,
        PARAM_WIDTH = 2,
        PARAM_HEIGHT = 3,
        PARAM_ANGLE = 4,
        PARAM_ANGLE_X = 5,
        PARAM_ANGLE_Y = 6,
        PARAM_SCALE_X = 7,
        PARAM_SCALE_Y = 8,
        PARAM_SHEAR_X = 9,
        PARAM_SHEAR_Y = 10,
        PARAM_COUNT = 11,
    };

    // One set of the animatable values with a change counter that every change moves on;
    // the transforms compare counters to know when to rebuild.
    struct AnimatedValues {
        AnimatedValues();
        AnimatedValues(const AnimatedValues&) = default;
        // Copies the eleven values, counting one change on this record when any differs,
        // and the colour (which alone counts nothing).
        AnimatedValues& operator=(const AnimatedValues& other);

        // Each answers whether it changed anything; a change counts once.
        bool Set(Param param, float value);
        bool Set(Param first, float a, float b);
        bool SetPos(float x, float y) { return Set(PARAM_X, x, y); }
        float Get(Param param) const { return values[param]; }
        float operator[](Param param) const { return values[param]; }
        bool SameValues(const AnimatedValues& other) const;

        float values[PARAM_COUNT];
        // Starts at 1 and wraps at 256.
        uint8_t counter = 1;
        CIwColour colour{255, 255, 255, 255};
    };

    // Passed by value down the tree while drawing.
    struct DrawParams {
        Kiln::Renderer* renderer = nullptr;
        // The drawing scene's position in the scene stack: the upper four bits of the sort layer.
        int32_t sceneIndex = 0;
        // The accumulated tint.
        CIwColour colour{255, 255, 255, 255};
        // Alpha of the additive highlight overlay; 0 is none.
        uint8_t highlightAlpha = 0;
        // The layer inherited from the parent.
        int32_t layer = 0;
        // The component whose animated transforms the walk has just brought up to date on its
        // way down: its children need not check the ancestors above it again.
        const Component* checked = nullptr;
    };

    // The state of the layered search: the user pointer is handed to both predicates.
    struct ComponentOn {
        using Predicate = bool (*)(void* user, Component* component, float x, float y);
        static bool ComponentPredicateAlways(void*, Component*, float, float) { return true; }

        void* user = nullptr;
        Predicate traverse = &ComponentPredicateAlways;
        Predicate accept = &ComponentPredicateAlways;
        Ptr<Component> result;
        int bestLayer = -2;
    };

    struct EventAccepterQueryResult {
        Kiln::GestureAccepter* accepter = nullptr;
        // -2 when nothing was found.
        int layer = -2;
    };

    struct Margin {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // Bits of the flags.
    enum Flag : uint8_t {
        FLAG_VISIBLE = 1,
        // An invisible component still holds its place in a layout box.
        FLAG_ALWAYS_IN_LAYOUT = 2,
        // The subtree is skipped by gesture-accepter queries.
        FLAG_IGNORE_INPUT = 4,
        // The parent drops the child at the end of its next update walk.
        FLAG_PENDING_REMOVAL = 8,
        FLAG_ANIMATED_VISIBLE = 16,
        // Tells the dragging offset to recompute.
        FLAG_SIZE_CHANGED = 32,
        // The component's update or draw is running (set by its parent's walk): dropped from
        // the tree meanwhile, it is kept alive until that step returns.
        FLAG_IN_WALK = 64,
    };

    // Bits of the visual state.
    enum VisualState : uint8_t {
        VS_DIMMED = 1,
        VS_HIGHLIGHTED = 2,
        VS_PULSING = 4,
        VS_FLASHING = 8,
        VS_GLOWING = 16,
    };

    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- Virtual operations, in the order derived classes extend them ----
    ~Component() override;
    KILN_CLASS_NAME(Kiln::GestureAccepter)
    virtual Kiln::String GetMsgName() const { return name; }
    virtual bool IsDraggingCorrelated() const { return false; }
    virtual void RemoveFromParent();
    // Only when the current parent is `expected`.
    virtual void RemoveFromParent(Ptr<Component> expected);
    // Marks the component; its parent drops it at the end of its next update walk. The form
    // to use from inside an update, an animation callback or an event handler.
    virtual void SafeRemoveFromParent();
    virtual Kiln::RefCountedPtr<Component> Add(Kiln::RefCountedPtr<Component> child);
    virtual void AddTo(Kiln::RefCountedPtr<Component> newParent);
    virtual void SetVisible(bool visible);
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    virtual void DrawStatic(DrawParams params);
    virtual void DrawContent(DrawParams) {}
    virtual void DrawChildren(DrawParams params);
    virtual void RebuildTransform(bool animated, unsigned short version);
    virtual void clearAnimations();
    virtual void ResetUIState();
    // Whether the screen point lies on the component, through its animated transform and
    // camera; an invisible component is never hit.
    virtual bool IsOn(float x, float y);
    // `remove` false adds the gesture class, true takes it away.
    virtual void AcceptTap(bool remove);
    virtual void AcceptDoubleTap(bool remove);
    virtual void AcceptDrag(bool remove);
    virtual void AcceptSwipe(bool remove);
    virtual void AcceptTouch(bool remove);
    // Components take no mouse-over events.
    virtual void AcceptMouseover(bool) {}
    // Where the children given to Add end up: a layout saved from the tree lists these.
    virtual const Component* GetAddedChildrenHolder() const { return this; }
    // A child the component made for itself (a widget's label or icons), which a saved
    // layout leaves out beside the children the layout gave.
    virtual bool IsOwnPart(const Component*) const { return false; }
    virtual void OnAddChild(Kiln::RefCountedPtr<Component>) {}
    virtual void OnRemoveChild(Kiln::RefCountedPtr<Component>) {}
    // Marks both cached transform sets stale.
    virtual void OnParentChange();
    virtual Kiln::AnimInstance* AddAnimationKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut);
    virtual Kiln::AnimInstance* AddAnimationKeyframe(const char* name, float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut, bool force);
    // Brings values set directly onto the screen: each one that differs from the keyframe
    // base jumps there and its running track ends. Runs every frame.
    virtual void WarpAnimation();
    virtual void BeginAnimation();
    virtual void CommitAnimation(float duration, Kiln::AnimEaseType ease);
    bool UpdateFromAnimation(Kiln::AnimInstance* instance) override;
    // The per-frame hook of derived classes, milliseconds; UpdateComponent answers its result.
    virtual bool Update(float) { return true; }
    virtual CIwFVec2 GetDraggingCorelationOffset();

    // ---- Identity ----
    void SetName(const Kiln::String& value);
    bool HasName(const Kiln::String& value) const { return name == value; }
    const Kiln::String& GetName() const { return name; }
    void SetComponentId(Kiln::String value) { componentIdString = static_cast<Kiln::String&&>(value); }
    const Kiln::String& GetComponentIdString() const { return componentIdString; }
    // The registry id; -1 when not registered.
    ComponentID GetComponentID() const { return componentId; }
    void SetComponentID(ComponentID id) { componentId = id; }
    void SetOwner(Kiln::Player* player);
    // The owner of the nearest component, from this one up, whose owner still lives.
    Kiln::Player* GetOwner() const;
    void SetCamera(Kiln::Camera* value);
    // The own camera, else the nearest ancestor's, else the game's default one.
    Kiln::Camera* GetCamera() const;
    // Created on first use.
    ComponentLayout* GetLayout();
    bool HasLayout() const { return layout != nullptr; }

    // ---- Tree ----
    Component* GetParent() const { return parent; }
    const std::vector<Kiln::RefCountedPtr<Component>>& GetChildren() const { return children; }
    // Counts the changes of the child list (added, removed, moved): a caller that keeps what it
    // found among the children knows when to look again.
    uint32_t GetChildrenEdits() const { return childrenEdits; }
    Kiln::RefCountedPtr<Component> Add(Kiln::RefCountedPtr<Component> child, float x, float y);
    Kiln::RefCountedPtr<Component> Add(Kiln::RefCountedPtr<Component> child, float x, float y, float angle);
    // These three do not call OnAddChild.
    Kiln::RefCountedPtr<Component> AddAsFirst(Kiln::RefCountedPtr<Component> child);
    Kiln::RefCountedPtr<Component> AddAsFirst(Kiln::RefCountedPtr<Component> child, float x, float y);
    Kiln::RefCountedPtr<Component> AddAsFirst(Kiln::RefCountedPtr<Component> child, float x, float y, float angle);
    // Right after (before) the sibling; at the end when it is not a child here.
    Kiln::RefCountedPtr<Component> AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling);
    Kiln::RefCountedPtr<Component> AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling, float x, float y);
    Kiln::RefCountedPtr<Component> AddAfter(Kiln::RefCountedPtr<Component> child, Component* sibling, float x, float y,
                                            float angle);
    Kiln::RefCountedPtr<Component> AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling);
    Kiln::RefCountedPtr<Component> AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling, float x,
                                             float y);
    Kiln::RefCountedPtr<Component> AddBefore(Kiln::RefCountedPtr<Component> child, Component* sibling, float x, float y,
                                             float angle);
    void AddTo(Kiln::RefCountedPtr<Component> newParent, float x, float y);
    void AddTo(Kiln::RefCountedPtr<Component> newParent, float x, float y, float angle);
    // With keepWorldPosition the component stays where it is seen: its position is
    // re-expressed in the new parent's space and its scale divided by the change of
    // world scale (rotations are not compensated).
    void ChangeParent(Kiln::RefCountedPtr<Component> newParent, bool keepWorldPosition);
    void RemoveChild(Kiln::RefCountedPtr<Component> child);
    // Detaches every child without OnRemoveChild.
    void RemoveAllChildren();
    void SetChildrenVisible(bool visible);
    bool MoveSubcomponentUp(Component* child);
    bool MoveSubcomponentDown(Component* child);
    int GetChildIndex(const Component* child) const;
    bool MoveChildToIndex(Component* child, int index);

    // ---- Layers ----
    // Clamped to -1 .. 7; -999 is kept.
    void SetDrawLayer(int layer);
    void SetAnimLayer(int layer);
    // The own value, else def, else the nearest ancestor's; 0 (draw) and 1 (anim) at the root.
    int GetDrawLayer(int def = kInheritLayer) const;
    int GetAnimLayer(int def = kInheritLayer) const;
    int GetOwnDrawLayer() const { return drawLayer; }
    int GetOwnAnimLayer() const { return animLayer; }
    // The layer used for ordering: the animation layer while the own timeline plays.
    int GetLayer(int def = kInheritLayer) const;
    void UpperDrawLayer(int n);
    void LowerDrawLayer(int n);
    void UpperAnimLayer(int n);
    void LowerAnimLayer(int n);
    void SetDrawLayerToAll(int layer);
    void SetAnimLayerToAll(int layer);
    void SetLayersToAll(int layer);

    // ---- Flags ----
    bool IsVisible() const { return (flags & FLAG_VISIBLE) != 0; }
    bool IsAnyParentUnvisible() const;
    bool IsAlwaysInLayout() const { return (flags & FLAG_ALWAYS_IN_LAYOUT) != 0; }
    void SetAlwaysInLayout(bool on) { SetFlag(FLAG_ALWAYS_IN_LAYOUT, on); }
    bool IsIgnoringInput() const { return (flags & FLAG_IGNORE_INPUT) != 0; }
    void SetIgnoreInput(bool on) { SetFlag(FLAG_IGNORE_INPUT, on); }
    bool IsPendingRemoval() const { return (flags & FLAG_PENDING_REMOVAL) != 0; }
    bool IsAnimatedVisible() const { return (flags & FLAG_ANIMATED_VISIBLE) != 0; }
    bool HasFlag(Flag flag) const { return (flags & flag) != 0; }
    void SetFlag(Flag flag, bool on)
    {
        if ((flag & FLAG_PENDING_REMOVAL) != 0)
            setPendingRemoval(on);
        const uint8_t next = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag);
        // The two visibilities enter the sync.
        if (((next ^ flags) & (FLAG_VISIBLE | FLAG_ANIMATED_VISIBLE)) != 0)
            noteWalkedChange();
        flags = next;
    }

    // ---- Lookups ----
    bool HasChild(const Component* child) const;
    bool HasParent(const Component* p, bool recursive) const;
    // The first direct child of that name, or null.
    Component* GetChildrenByName(const Kiln::String& childName) const;
    // Matches are appended in pre-order; recursion descends into every child.
    void GetChildrenByName(const Kiln::String& childName, std::vector<Component*>& out, bool recursive) const;
    void GetChildrenByNames(const std::vector<Kiln::String>& names, std::vector<Component*>& out, bool recursive) const;
    void GetChildrenByType(const char* className, std::vector<Component*>& out, bool recursive) const;
    // With visibleOnly, an invisible child and its whole subtree are not counted.
    int GetSubcomponentsCount(bool visibleOnly) const;
    bool ValidateSubTreeIntegrity() const;
    bool ValidateTreeIntegrity() const;
    // "[i j ]": the child indices from the root down, to standard output.
    void PrintDebugPath() const;

    // ---- Update ----
    // The whole per-frame walk (milliseconds); answers what Update answered.
    bool UpdateComponent(float dt);
    // Whether the last walk found nothing that can change in the subtree (no animation,
    // timeline, camera, particles or pending change) and nothing has been changed since.
    bool IsSubtreeQuiet() const { return (walkQuiet & WALK_SUBTREE_QUIET) != 0; }

    // ---- Geometry ----
    void SetPivot(float px, float py);
    CIwFVec2 GetPivot() const { return pivot; }
    void SetScaleXY(float sx, float sy);
    void SetShearXY(float shx, float shy);
    void SetAngle(float angle);
    void SetScaleBySize(float w, float h);
    void SetScaleByMaxSize(float w, float h);
    void SetSizeByRatio(float ratio, bool cover);
    void SetRelPosition(float rx, float ry);
    void SetRelSize(float rw, float rh);
    void SetRelPosAndSize(float rx, float ry, float rw, float rh);
    void CenterX();
    void CenterY();
    void SetPosAndSizeFullscreen(float top, float left, float right, float bottom);
    // One dimension or coordinate through the virtual setters, the other kept.
    void SetWidth(float width) { SetSize(width, GetHeight()); }
    void SetHeight(float height) { SetSize(GetWidth(), height); }
    void SetX(float x) { SetPosition(x, GetY()); }
    void SetY(float y) { SetPosition(GetX(), y); }
    float GetScaledWidth() const { return GetWidth() * GetScaleX(); }
    float GetScaledHeight() const { return GetHeight() * GetScaleY(); }
    float GetX() const { return model[PARAM_X]; }
    float GetY() const { return model[PARAM_Y]; }
    float GetWidth() const { return model[PARAM_WIDTH]; }
    float GetHeight() const { return model[PARAM_HEIGHT]; }
    float GetAngle() const { return model[PARAM_ANGLE]; }
    float GetScaleX() const { return model[PARAM_SCALE_X]; }
    float GetScaleY() const { return model[PARAM_SCALE_Y]; }
    // The model values are read through modelValues and written only through these (and the
    // setters above), so that the update walk learns of every change and may leave out a
    // subtree in which nothing changed. SetModelValue answers whether the value changed.
    bool SetModelValue(Param param, float value);
    void SetModelColour(CIwColour colour);
    void SetModelAlpha(uint8_t alpha);
    float GetLeft() const;
    float GetRight() const;
    float GetTop() const;
    float GetBottom() const;
    float GetWorldScaleX() const;
    float GetWorldScaleY() const;
    float GetFinalScaledWidth();
    float GetFinalScaledHeight();
    float GetWorldScreenScaleY() const;
    void CheckMinimalRealSize();

    const CIwFMat& GetModelTransform();
    const CIwFMat& GetModelTransformInverse();
    const CIwFMat& GetModelTransformCenter();
    const CIwFMat& GetModelTransformInverseCenter();
    const CIwFMat& GetAnimModelTransform();
    const CIwFMat& GetAnimModelTransformInverse();
    const CIwFMat& GetAnimModelTransformCenter();
    const CIwFMat& GetAnimModelTransformInverseCenter();
    // A number that changes whenever the animated transform is rebuilt (brought up to date
    // first): what follows the component can tell that it has not moved.
    uint64_t GetAnimTransformStamp();
    // The same for the model transform: while it stays, so does every descendant's world
    // transform whose own placing and parent stayed too.
    uint64_t GetModelTransformStamp();

    // Pivot-relative local point to world ("Center": corner-relative; "Anim": what is shown).
    CIwFVec3 GetWorldPos(const CIwFVec3& local);
    CIwFVec2 GetWorldPos2(const CIwFVec2& local);
    CIwFVec3 GetAnimWorldPos(const CIwFVec3& local);
    CIwFVec2 GetAnimWorldPos2(const CIwFVec2& local);
    CIwFVec3 GetWorldPosCenter(const CIwFVec3& local);
    CIwFVec2 GetWorldPosCenter2(const CIwFVec2& local);
    // The rectangle's corners (0, 0), (w, 0), (0, h), (w, h) as GetWorldPosCenter2 gives each,
    // the transform brought up to date once for the four.
    void GetWorldCornersCenter2(CIwFVec2 (&corners)[4]);
    // A box (centre and half extents) that holds the rectangle in the space that `ancestor`'s
    // GetModelTransformCenter maps to the world, found from the model values on the way up
    // alone: no transform is built or brought up to date. False when `ancestor` is not among
    // the first `levels` above, or a component on the way has a minimal real size (whose
    // factor is only settled when its transform is rebuilt). Slack is left for rounding.
    bool GetModelBoundIn(const Component* ancestor, int levels, CIwFVec3& centre, CIwFVec3& half) const;
    // Moves on (wrapping at 256) with every change to what the component's own part of its
    // model transform is built from (values, pivot, real size, parent); the transform is
    // rebuilt on the same count.
    uint8_t GetModelChangeCount() const { return model.counter; }
    CIwFVec3 GetAnimWorldPosCenter(const CIwFVec3& local);
    CIwFVec2 GetAnimWorldPosCenter2(const CIwFVec2& local);
    // World point to local.
    CIwFVec3 GetModelPos(const CIwFVec3& world);
    CIwFVec2 GetModelPos2(const CIwFVec2& world);
    CIwFVec3 GetAnimModelPos(const CIwFVec3& world);
    CIwFVec2 GetAnimModelPos2(const CIwFVec2& world);
    CIwFVec3 GetModelPosCenter(const CIwFVec3& world);
    CIwFVec2 GetModelPosCenter2(const CIwFVec2& world);
    CIwFVec3 GetAnimModelPosCenter(const CIwFVec3& world);
    CIwFVec2 GetAnimModelPosCenter2(const CIwFVec2& world);
    // Another component's anchor in this component's local space.
    CIwFVec3 GetModelPos(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec2 GetModelPos2(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec3 GetAnimModelPos(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec2 GetAnimModelPos2(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec3 GetModelPosCenter(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec2 GetModelPosCenter2(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec3 GetAnimModelPosCenter(const Kiln::RefCountedPtr<Component>& other);
    CIwFVec2 GetAnimModelPosCenter2(const Kiln::RefCountedPtr<Component>& other);
    // The world position of the component's centre.
    CIwFVec3 GetWorldPosOfCenter();
    CIwFVec2 GetWorldPosOfCenter2();
    // The quad of the last transform rebuild: (0,0), (w,0), (w,h), (0,h).
    const CIwFVec3* GetLocalQuad() const { return localQuad; }

    // ---- Drawing ----
    // Prepares the renderer's state for this component; false when nothing is to be drawn.
    bool PrepareRenderState(DrawParams& params);
    CIwColour ApplyComponentColor(CIwColour c) const;
    // Draws the texture over the local quad with the colour, then the highlight and
    // flashing overlays. The two flags are not used.
    void DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                              uint8_t highlightAlpha, int rotation, const CIwFVec2* uvs, bool = false, bool = false);
    void DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                              uint8_t highlightAlpha, int rotation);
    void DrawComponentTexture(Kiln::Renderer* renderer, Kiln::Texture* texture, CIwColour colour,
                              uint8_t highlightAlpha);
    // The same with the texture's reference, for a caller that keeps it.
    void DrawComponentTexture(Kiln::Renderer* renderer, Kiln::TextureRef texture, CIwColour colour,
                              uint8_t highlightAlpha, int rotation, const CIwFVec2* uvs);
    void SetDefaultScissorRect();
    // A component drawn above this one that lets nothing through within `opaque` (its own
    // units, corner-relative): while the cover shows whole (visible, unrotated, at full
    // opacity, itself not covered or clipped), this component and its subtree are drawn
    // only beside the covers' rectangles, in clipped pieces, and a component without
    // children not at all while they hide the whole of it. On a software rasteriser a
    // hidden pixel of a large layer costs as much as a seen one. The caller vouches that
    // the cover is drawn later than this component; a cover that is destroyed counts no more.
    void AddCover(Component* cover, const Kiln::RectT<float>& opaque);
    void ClearCovers() { covers.clear(); }
    // Covers count on the back end that only records too (for tests of what they hide).
    static bool coversWithoutRasteriser;
    // The rectangle of surface pixels that the cover's opaque part hides now, rounded
    // inwards; false while it hides nothing for sure.
    static bool CoveredPixels(Component* cover, const Kiln::RectT<float>& opaque, Kiln::RectT<int>& out);
    // Surface pixels between the corner-relative points (left, top) and (width - right,
    // height - bottom) of what is shown.
    Kiln::RectT<int> GetRectInSurfacePixels(float left, float right, float top, float bottom, bool clampToSurface);
    Kiln::ParticleManager* GetParticleManager();
    void AddEffect(Kiln::ParticleEffect* effect);
    void ClearParticleManager();
    void ClearAllDescendantsParticleManagers();
    bool HasParticleManager() const { return particleManager.Get() != nullptr; }

    // ---- Hit testing ----
    // The front-most component under the point in plain tree order, layers aside.
    Component* GetComponentOn(float x, float y);
    // Children before their parent, later siblings before earlier ones; only a strictly
    // higher layer replaces a result.
    void GetComponentOnRespectLayers(float x, float y, ComponentOn& query);
    // The component under the point that blocks or accepts the class, on the highest layer.
    void GetEventAccepter(float x, float y, const char* className, EventAccepterQueryResult& result);
    CIwFVec2 GetDraggingCorelationAttachOffset();

    // ---- Visual states ----
    // `remove` false adds the bits, true clears them; a change runs ApplyVisualState.
    void SetVisualState(uint8_t state, bool remove);
    bool HasVisualState(uint8_t state) const { return (visualState & state) != 0; }
    // Clears every bit; pulsing and flashing finish their running cycle.
    void ClearVisualState();
    // Prepares the effects of the states: 4 pulsing, 8 flashing, 16 glowing, 0 all three.
    void ApplyVisualState(uint8_t state);
    // Starts the endless cycle while the bit is set; lets it end after its current cycle
    // once cleared, so the component returns smoothly to its normal look.
    void ApplyPulsingAnim();
    void ApplyFlashingAnim();
    void ApplyGlowAnim();
    void SetVisualStateOwnAnimationMultiplier(float multiplier);
    uint8_t GetVisualState() const { return visualState; }
    VisualStateParams& GetVisualStateParams() { return visualStateParams; }
    const VisualStateParams& GetVisualStateParams() const { return visualStateParams; }
    Kiln::AnimTimeline* GetFlashingTimeline() const { return flashingTimeline.Get(); }
    // The alpha of the flashing overlay now: the cycle's value held to 0 .. 255.
    uint8_t GetFlashingAlpha() const;
    Kiln::AnimTimeline* GetPulsingTimeline() const { return pulsingTimeline.Get(); }

    // ---- Animation ----
    // A batch: BeginAnimation, set the model values to the target state, then either
    // CommitAnimation, which tweens every changed value from what is shown with one
    // duration and ease, or AddAnimationKeyframe calls, which chain segments per value.
    // While saved events replay silently nothing animates and end states apply at once.
    using Callback = fastdelegate::FastDelegate0<>;
    using Action = std::function<void()>;

    Kiln::AnimTimeline* GetTimeline() const { return timeline.Get(); }
    // Created on first use.
    Kiln::AnimTimeline* GetOrCreateTimeline();
    bool IsTimelinePlaying() const;
    // Every track holds its value for the duration (or the named one).
    void AddAnimationDelay(float duration);
    Kiln::AnimInstance* AddAnimationDelay(const char* name, float duration);
    // One segment on one track, unconditionally.
    Kiln::AnimInstance* AddAnimPosKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimWidthKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimHeightKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimRotKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimRotXKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimRotYKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimScaleXKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimScaleYKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimShearXKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimShearYKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimVisibleKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    Kiln::AnimInstance* AddAnimColorKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    // Freezes what is shown as the model state.
    void ApplyAnimationValues();
    // Null empties the whole timeline.
    void RemoveAnimation(const char* name);
    // Null: every existing track. The named track's instance.
    Kiln::AnimInstance* SetAnimInterpolation(int mode, const char* name);
    void SetAnimationRepeatCount(const char* name, int count);
    // The instance with the longest animation, the first among equals; null when none.
    Kiln::AnimInstance* GetLongestAnim() const;
    // On the named track's instance, or the longest one for null; the instance changed.
    Kiln::AnimInstance* SetAnimationStartedCallback(Callback callback, const char* name);
    Kiln::AnimInstance* SetAnimationStartedCallback(Action action, const char* name);
    Kiln::AnimInstance* SetAnimationStoppedCallback(Callback callback, const char* name);
    Kiln::AnimInstance* SetAnimationStoppedCallback(Action action, const char* name);
    Kiln::AnimInstance* SetAnimationLoopedCallback(Callback callback, const char* name);
    // The component leaves its parent once its longest animation stops (at once without one).
    void SetAnimationAutoRemoveCallback();
    // Moves the pending callbacks into the instance.
    void addCallbacksIntoAnimation(Kiln::AnimInstance* instance);
    // A track's value at a time (relative: from the instance's current time); without the
    // track, the model value (for the position, the anchor's world position).
    float GetAnimatedRotInTime(float time, bool relative);
    float GetAnimatedRotXInTime(float time, bool relative);
    float GetAnimatedRotYInTime(float time, bool relative);
    float GetAnimatedScaleXInTime(float time, bool relative);
    float GetAnimatedScaleYInTime(float time, bool relative);
    float GetAnimatedShearXInTime(float time, bool relative);
    float GetAnimatedShearYInTime(float time, bool relative);
    float GetAnimatedWidthInTime(float time, bool relative);
    float GetAnimatedHeightInTime(float time, bool relative);
    CIwFVec2 GetAnimatedPosInTime(float time, bool relative);
    CIwColour GetAnimatedColorInTime(float time, bool relative);
    bool GetAnimatedVisibleInTime(float time, bool relative);

private:
    // One cached set of world transforms and what it was built from: first what the check
    // for a stale set reads, then the transform the draw walk sets, the rest behind.
    struct TransformCache {
        // Zero until built; a new number from a process-wide sequence at every rebuild, so
        // a child knows when its parent's transform changed.
        uint64_t stamp = 0;
        const Component* builtParent = nullptr;
        uint64_t builtParentStamp = 0;
        // The version passed to the last rebuild (the sum of the counters to the root).
        unsigned short version = 0;
        uint8_t builtCounter = 0;
        // The animated set also depends on the model position while no timeline plays.
        uint8_t builtModelCounter = 0;
        bool builtFromAnimatedPosition = false;
        // False when the transform flattens the plane: such a component is never hit.
        bool invertible = true;
        // The inverses are made when first asked after a rebuild: most components that move
        // every frame (billboards, particles) are never hit-tested or asked to convert.
        bool inversesBuilt = false;
        CIwFMat center;
        CIwFMat transform;
        CIwFMat inverse;
        CIwFMat inverseCenter;
    };

    // First among the fields, on the cache lines right after the bases: what the per-frame
    // update and draw walks read of every component they visit (down to the animated set of
    // transforms), so that a walk over a large tree touches a few lines per component
    // instead of most of the object. Then what the update walk's sync reads of a component
    // that is not quiet and what a rebuild of the transforms reads; the colder fields last.
    Component* parent = nullptr;
    std::vector<Kiln::RefCountedPtr<Component>> children;
    Kiln::RefCountedPtr<Kiln::Camera> camera;
    Kiln::RefCountedPtr<Kiln::ParticleManager> particleManager;
    Kiln::RefCountedPtr<Kiln::AnimTimeline> timeline;
    Kiln::RefCountedPtr<Kiln::AnimTimeline> flashingTimeline;
    Kiln::RefCountedPtr<Kiln::AnimTimeline> pulsingTimeline;
    uint8_t flags = FLAG_VISIBLE | FLAG_ANIMATED_VISIBLE | FLAG_SIZE_CHANGED;
    uint8_t visualState = 0;
    // Whether the walk may leave out the calls of Update and WarpAnimation through the
    // vtable, which the class does not override (Plain: neither; OwnUpdate: only Update;
    // OwnWarp: only WarpAnimation): found at the first walk (the type is not known yet while
    // the bases are constructed).
    enum class WalkedType : uint8_t { Unknown, Plain, OwnUpdate, OwnWarp, OwnSteps };
    WalkedType walkedType = WalkedType::Unknown;
    // What the last update walk found (WALK_*): a subtree in which nothing can change is left
    // out until a change within it is noted (noteWalkedChange).
    uint8_t walkQuiet = 0;
    int32_t drawLayer = kInheritLayer;
    int32_t animLayer = kInheritLayer;

public:
    // ---- Fields the other parts of the tree and derived classes use directly ----
    // Clipping of this component and its subtree (the rectangle is below).
    bool clipEnabled = false;
    bool clipToBounds = false;

protected:
    // A byte of the class's own on the lines the draw walk reads of every component: a
    // DrawContent that often draws nothing can tell so before it reads a line of its own
    // fields (an area keeps here whether its background type draws).
    uint8_t contentSwitch = 0;

private:
    // The values the program sets (read them through modelValues).
    AnimatedValues model;

public:
    AnimatedValues animatedValues;
    struct Cover {
        Kiln::SoftLinkPtr<Component> by;
        Kiln::RectT<float> opaque;
    };
    std::vector<Cover> covers;

private:
    CIwFVec3 localQuad[4];
    TransformCache animatedCache;
    float commitDelay = 0.0f;
    uint32_t childrenEdits = 0;

public:
    AnimatedValues keyframeBase;
    // The parent in whose space the keyframe base position is expressed.
    Kiln::SoftLinkPtr<Component> animationParent;
    // Start delay (seconds) of the instances the next commit creates.
    void SetCommitDelay(float seconds);
    float GetCommitDelay() const { return commitDelay; }
    Callback pendingStopped;

private:
    CIwFVec2 pivot{0.0f, 0.0f};

public:
    // Minimum on-screen size in inches and the cap (virtual units) of the enlarged size;
    // off when not positive.
    float minRealWidth = -1.0f;
    float minRealHeight = -1.0f;
    float maxWidth = -1.0f;
    float maxHeight = -1.0f;
    CIwFVec2 realSizeFactor{1.0f, 1.0f};
    // The clip, in component units, corner-relative.
    Kiln::RectT<float> clipRect;
    // The accepted area reaches this far beyond the rectangle.
    Margin hitMargin;
    CIwFVec2 draggingFactor{1.0f, 1.0f};
    CIwFVec2 draggingOffset{0.0f, 0.0f};
    float attachFactor = 0.2f;
    // One-shot callbacks of the next commit, moved into the first instance it creates (the
    // stopped one is among the fields the walk reads, above).
    Callback pendingStarted;
    Callback pendingLooped;
    // Read-only: written through SetModelValue, SetModelColour, SetModelAlpha and the setters.
    const AnimatedValues& modelValues{model};

protected:
    // For a class whose own state enters its transform: the model transforms are rebuilt.
    void countModelChange() { ++model.counter; }
    // For a class with its own WarpAnimation: whether its own part of it would do nothing
    // now. Then the walk may leave the component out as it does one of the base's; a change
    // of what this answer reads is to be told by noteWalkedChange.
    virtual bool OwnWarpInLine() const { return false; }
    // For a class with its own Update: whether that Update would do nothing now. Then the
    // walk may leave the component out; a change of what this answer reads is to be told by
    // noteWalkedChange. A class that answers keeps its Update final, so that no subclass
    // adds work the answer does not know of.
    virtual bool OwnUpdateIdle() const { return false; }
    // Something the walk reads changed on this component: it and every quiet ancestor are
    // walked again.
    void noteWalkedChange()
    {
        if ((walkQuiet & WALK_SUBTREE_QUIET) != 0)
            leaveQuiet();
    }
    // One float segment on a named track of the own timeline: a new instance on this
    // component, or the track's running animation lengthened by the duration.
    Kiln::AnimInstance* AddFloatTrackSegment(const char* track, float from, float to, float duration,
                                             Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    // For a RebuildTransform override that draws beyond the rectangle (a window's backdrop).
    CIwFVec3* GetMutableLocalQuad() { return localQuad; }
    // Links the detached child at `index` (the end when past it).
    void insertChild(Component* child, size_t index);
    Kiln::RefCountedPtr<Component> placeChild(Kiln::RefCountedPtr<Component> child, int where, Component* sibling);
    void shiftLayers(bool anim, int n);

private:
    TransformCache& cacheOf(bool animated) { return animated ? animatedCache : modelCache; }
    // upToDate with the inverses made.
    TransformCache& upToDateInverse(bool animated);
    // Rebuilds the set when it is stale, after bringing the parent's set up to date.
    TransformCache& upToDate(bool animated);
    // The same once the parent's set is known to be up to date.
    TransformCache& upToDateBelow(bool animated);
    unsigned short currentVersion(bool animated) const;
    CIwFVec3 anchorOf(bool animated);
    CIwFVec3 otherAnchorLocal(Component* other, bool animated, bool center);
    void drawGlow(Kiln::Renderer* renderer);
    // A component without an animated width and height draws nothing, nor its subtree.
    bool hasDrawnSize() const { return animatedValues[PARAM_WIDTH] > 0.0f && animatedValues[PARAM_HEIGHT] > 0.0f; }
    // Asks for the cache lines the draw walk reads of this component.
    void prefetchForDraw() const;
    // What DrawStatic draws once the state is prepared: the glow, the content, the
    // children and the particles.
    void drawPrepared(DrawParams params);
    // The same beside the covers' opaque rectangles; false when no cover hides anything now.
    bool drawBesideCovers(const DrawParams& params);
    // Whether `c` is this component or lies in its subtree (a cover drawn as part of what
    // it covers hides nothing of it).
    bool isAncestorOf(const Component* c) const;
    // Whether the local quad, drawn in the state now, may reach into its clip.
    bool quadMeetsClip(const Kiln::RenderState& state);
    // Animation helpers: a new played instance on a track, replacing the track's old one.
    Kiln::AnimInstance* startTrack(Kiln::Anim* anim, const char* track, float delay, bool withCallbacks);
    Kiln::AnimInstance* floatSegment(Param param, float duration, Kiln::AnimEaseType easeIn,
                                     Kiln::AnimEaseType easeOut);
    // The keyframe base position brought into the current parent's space after a move.
    void rebaseKeyframePosition();
    // Points animationParent at the parent, when it does not already.
    void rememberAnimationParent();
    // Runs the child's step of a walk (its update or its draw) with the child marked as
    // walked rather than held: a child dropped from the tree meanwhile is kept until its
    // step returns (a flag byte instead of two atomic operations per component and walk).
    template <class Step>
    static void walkMarked(Component& child, Step&& step)
    {
        const uint8_t walked = child.flags & FLAG_IN_WALK;
        child.flags |= FLAG_IN_WALK;
        step(child);
        child.flags = uint8_t((child.flags & ~FLAG_IN_WALK) | walked);
        if (droppedWhileWalked != 0)
            releaseWhenWalked(&child);
    }
    static void keepWhileWalked(const Kiln::RefCountedPtr<Component>& child);
    static void releaseWhenWalked(const Component* child);
    // How many components dropped from the tree wait for their update or draw to return.
    static inline thread_local size_t droppedWhileWalked = 0;
    // Which of the base's Update and WarpAnimation the class keeps, so that the walk may
    // leave out their calls; the base's own are remembered from the first component made.
    static WalkedType walkedTypeOf(Component& component);
    static void rememberBaseSteps(Component& constructed);
    // Marks or clears the removal at the parent's next walk, keeping the count of marked
    // components: while none is marked, the walks do not look for them.
    void setPendingRemoval(bool on);
    static inline std::atomic<size_t> pendingRemovals{0};
    // The bits of walkQuiet. Subtree: the component's own step would do nothing (a plain
    // class without camera, timelines or particles, its sync finding everything in line) and
    // Children holds. Children: every child's Subtree holds. Kept so that a Children bit
    // implies the children's Subtree bits, and a Subtree bit its own Children bit.
    enum WalkQuiet : uint8_t { WALK_SUBTREE_QUIET = 1, WALK_CHILDREN_QUIET = 2 };
    void leaveQuiet();
    // The children of this component changed: it and its ancestors look at them again.
    static void childrenChanged(Component* from);
    // Whether the component's own step would do nothing now.
    bool ownStepQuiet() const;
    // Whether WarpAnimation would find the model, the keyframe base and the rest in line.
    bool warpWouldChangeNothing() const;
    CIwFVec3 baseWorldPosition();
    // Whether the track has an animation; then its value at the time in `out`.
    template <class Frame, class Value>
    bool sampleTrack(const char* track, float time, bool relative, Value& out) const;
    float sampleFloat(Param param, float time, bool relative) const;
    // One segment on a track: a new instance, or the running one lengthened.
    template <class Frame, class Value>
    Kiln::AnimInstance* addSegment(const char* track, const Value& from, const Value& to, float duration,
                                   Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    void applyCycle(Kiln::RefCountedPtr<Kiln::AnimTimeline>& cycleTimeline, uint8_t bit, const char* track,
                    const VisualStateParams::Cycle& cycle, float startTime);
    void drawParticles(const DrawParams& params);

    Kiln::String name;
    Kiln::String componentIdString;
    Kiln::SoftLinkPtr<Kiln::Player> owner;
    ComponentID componentId = -1;
    ComponentLayout* layout = nullptr;
    VisualStateParams visualStateParams;
    TransformCache modelCache;

    static uint64_t nextTransformStamp;
};

}  // namespace TEV

#endif
