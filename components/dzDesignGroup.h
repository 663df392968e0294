// A group of objects on a container panel that the user selects, moves, resizes and
// arranges as one object. A group names its members (objects or other groups) in
// stacking order; the panel owns it. Clicking a member selects the outermost group
// as a whole: every member object selected, one dotted frame and eight grab handles
// around the group's bounds; that frame, the group's own helper (TdzGroupFrame), is
// declared here too.
#pragma once

#include <cstddef>
#include <vector>

#include "components/dzBaseDragResize.h"
#include "vcl/Classes.h"
#include "vcl/Types.h"

namespace vcl {
class TWinControl;
}

class TdzBaseDragResize;
class TdzContainerPanel;
class TdzDesignSurface;
class TdzGroupFrame;

// One group as a design document files it: its member objects by index into the
// document's objects, its member groups by index into its groups (which come first).
struct TdzGroupRecord {
    std::vector<std::size_t> Objects;
    std::vector<std::size_t> Groups;
    bool operator==(const TdzGroupRecord&) const = default;
};

// Every group of a panel, over the objects that are their members (the history keeps
// this before and after a step that groups or ungroups).
struct TdzGrouping {
    std::vector<TdzBaseDragResize*> Objects;
    std::vector<TdzGroupRecord> Records;
    bool operator==(const TdzGrouping&) const = default;
};

class TdzDesignGroup : public vcl::TComponent, private TdzMemberGroup {
public:
    // Made by the panel (TdzContainerPanel::GroupSelectedCtrls), which owns it.
    explicit TdzDesignGroup(vcl::TWinControl* APanel);
    // Freeing a group dissolves it: its members take its place in the enclosing group,
    // or stand on their own.
    ~TdzDesignGroup() override;

    // The members, backmost first: objects (TdzBaseDragResize) or groups
    // (TdzDesignGroup). Items is nullptr outside 0 .. Count() - 1.
    int Count() const;
    vcl::TComponent* Items(int AIndex) const;
    // The group this one is a member of, nullptr when it is outermost.
    TdzDesignGroup* Group() const { return FGroup; }
    // The outermost group this one belongs to (itself when it is outermost).
    TdzDesignGroup* Outermost();
    // The union of the bounds of every member object, nested ones included, in the
    // panel's client coordinates; (0, 0, 0, 0) for a group without objects.
    vcl::TRect BoundsRect() const;
    // The same over the member objects that are not locked: what the user selects,
    // moves and scales as the group, and what its frame stands around.
    vcl::TRect FreeBoundsRect() const;
    vcl::TWinControl* Panel() const { return FPanel; }

    // Every member object, nested groups' ones included.
    void GetCtrls(std::vector<TdzBaseDragResize*>& ACtrls) const;
    int CtrlCount() const { return FCtrlCount; }
    // Every member object that is not locked is selected, and there is one at least. A
    // locked member never is: the group is selected without it.
    bool AllSelected() const {
        const int Free = FCtrlCount - FLockedCount;
        return Free > 0 && FSelectedCount >= Free;
    }
    // How many of the objects that a selection of the whole group selects (those not
    // locked) are not selected yet.
    int UnselectedCount() const { return FCtrlCount - FLockedCount - FSelectedCount; }
    // Selected as one object: every member selected, and no enclosing group is. Such a
    // group shows its frame and handles, and its members show none.
    bool SelectedAsGroup() const;
    // The group's frame and handles while it is selected as a group, nullptr otherwise.
    TdzGroupFrame* Frame() const { return FFrame; }

    // A member: an object or a group.
    struct TMember {
        TdzBaseDragResize* Ctrl = nullptr;
        TdzDesignGroup* Group = nullptr;
        vcl::TComponent* Item() const;
    };

private:
    friend std::vector<TdzGroupRecord> DesignGroupRecords(TdzDesignSurface*, const std::vector<TdzBaseDragResize*>&);
    friend void MakeDesignGroups(TdzDesignSurface*, const std::vector<TdzBaseDragResize*>&,
                                 const std::vector<TdzGroupRecord>&);
    friend TdzGrouping GroupingOf(TdzDesignSurface*);
    friend class TdzGroupsOfPanel;
    friend class TdzGroupFrame;

    // A new group takes AUnits (the selected things, in stacking order, all of AParent
    // or of no group) as its members, in AParent's place of the first of them; ACtrls,
    // every object among them, move as one.
    void TakeMembers(TdzDesignGroup* AParent, const std::vector<TMember>& AUnits,
                     const std::vector<TdzBaseDragResize*>& ACtrls);

    // Appends a member that belongs to no group.
    void Add(TdzBaseDragResize* ACtrl);
    void Add(TdzDesignGroup* AGroup);
    TdzDesignGroup* DesignGroup() override { return this; }
    // Told by a member object that is being destroyed; the group shrinks, and a group
    // left with one member (or none) dissolves.
    void MemberGone(TdzBaseDragResize* ACtrl) override;
    // A member object (or one of a nested group) was selected or deselected, locked or
    // unlocked.
    void MemberSelectionChanged(bool ASelected) override;
    void MemberLockChanged(bool ALocked) override;
    // This group or an enclosing one has every member selected.
    bool HidesMemberCompanions() const override;
    // The member objects moved or were resized: the frame follows.
    void MembersMoved() override;
    // Shows or hides the frame of each group from this one down and places the frame
    // and handles of each member object (unless APlaceMembers is false, or the group's
    // members are being selected as a whole: that walk places each of them itself),
    // after the selection as a whole changed.
    void SelectionShownChanged(bool APlaceMembers = true);
    // Selects (or deselects) every member object that is not locked, letting the mouse
    // through while selected, with each member's frame and handles placed once.
    void SelectFreeMembers(bool ASelect);
    void UpdateFrame();
    // The panel's modes for frames changed: the frame takes them, or one drawn the
    // other way (handle controls or the selection layer) is made anew.
    void FrameModesChanged();
    void CountChange(int ACtrls, int ASelected, int ALocked = 0);
    vcl::TRect MemberBounds(bool AFreeOnly) const;
    // This group's bounds and those of the groups that hold it are to be measured again.
    void ForgetBounds();
    void Compact() const;
    void DissolveIfTooSmall();

    vcl::TWinControl* FPanel;
    TdzDesignGroup* FGroup = nullptr;
    // Members, with gaps left by members that went (compacted when next read).
    mutable std::vector<TMember> FMembers;
    mutable int FGaps = 0;
    // Objects in this group and the nested ones, and how many of them are selected and
    // locked. A member being locked may count as both for a moment: it leaves the
    // selection as it is locked.
    int FCtrlCount = 0;
    int FSelectedCount = 0;
    int FLockedCount = 0;
    TdzGroupFrame* FFrame = nullptr;
    bool FDissolving = false;
    bool FSelectingMembers = false;
    // The bounds measured last, of all member objects [0] and of the free ones [1]:
    // kept until a member moves, joins, leaves or is locked or unlocked (every bounds
    // change of a member tells its group), as measuring a group of thousands walks them.
    mutable vcl::TRect FBounds[2];
    mutable bool FBoundsKnown[2] = {false, false};
};

// What the panel that owns the groups may do to them beyond their public members: make
// a new group of the selected things, and have the frames follow the panel's look.
class TdzGroupsOfPanel {
protected:
    ~TdzGroupsOfPanel() = default;
    static void TakeMembersOf(TdzDesignGroup* AGroup, TdzDesignGroup* AParent,
                              const std::vector<TdzDesignGroup::TMember>& AUnits,
                              const std::vector<TdzBaseDragResize*>& ACtrls) {
        AGroup->TakeMembers(AParent, AUnits, ACtrls);
    }
    static void FrameModesChangedOf(TdzDesignGroup* AGroup) { AGroup->FrameModesChanged(); }
    static void SelectFreeMembersOf(TdzDesignGroup* AGroup, bool ASelect) { AGroup->SelectFreeMembers(ASelect); }
};

// ACtrl is a locked member of a group that the selection takes whole (every free member
// selected, at any level above it): a copy or a cut of the selection takes it along, so
// that the group goes as one.
bool GoesWithSelectedGroup(const TdzBaseDragResize* ACtrl);

// The groups of ASurface whose objects are all among AObjects (the objects a document
// writes, in its order), nested groups before the groups that hold them.
std::vector<TdzGroupRecord> DesignGroupRecords(TdzDesignSurface* ASurface, const std::vector<TdzBaseDragResize*>& AObjects);
// Makes the groups ARecords names, over AObjects (the objects a document made, in its
// order, enrolled on ASurface). Records are trusted to be checked: indices in range, each
// object and group a member once, every group of two or more members.
void MakeDesignGroups(TdzDesignSurface* ASurface, const std::vector<TdzBaseDragResize*>& AObjects,
                      const std::vector<TdzGroupRecord>& ARecords);

// The panel's groups now, and back to AGrouping: every group is dissolved, and the
// groups AGrouping names are made over its objects that are not nullptr.
TdzGrouping GroupingOf(TdzDesignSurface* ASurface);
void RestoreGrouping(TdzDesignSurface* ASurface, const TdzGrouping& AGrouping);

// The frame and eight grab handles of a group selected as a whole: an object of its
// own that draws nothing, stands around the group's bounds and lets every click
// through, so that its frame and handles look and behave like any object's (handle
// controls or the panel's selection layer alike). Dragging one of its handles scales
// the group's members with it.
class TdzGroupFrame : public TdzBaseDragResize {
public:
    // Owned by AGroup and placed on AGroup's panel; never enrolled in its list.
    explicit TdzGroupFrame(TdzDesignGroup* AGroup);

    TdzDesignGroup* DesignGroup() const { return FDesignGroup; }
    // Shows the frame and handles around ABounds, or takes them away.
    void ShowAround(const vcl::TRect& ABounds);
    void HideFrame();
    // Places the frame around the group's bounds again, at the end of the running
    // batched update of the panel when there is one.
    void FollowGroup();
    // A drag of one of the handles runs.
    bool Scaling() const { return FScaling && OperateMouse(); }
    bool MouseOperationRuns() const { return OperateMouse(); }
    // Drawn by the panel's selection layer (else by handle controls of its own).
    bool DrawnByLayer() const { return RubberBand() == nullptr; }
    // Takes the panel's handle size and colour for its handles.
    void TakePanelLook();

    // While a handle is dragged: every member object takes the place the group's change
    // of scale, from its bounds at the press, gives it.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void WndProc(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void UpdateEnded() override;
    // A press on the frame keeps the group a double click opened open.
    bool PressClosesOpenGroup() const override { return false; }

private:
    struct TPressed {
        vcl::TWeakRef<TdzBaseDragResize> Ctrl;
        vcl::TRect Bounds;
        bool InverseHolz;
        bool InverseVert;
    };
    void ScaleMembers(int ALeft, int ATop, int AWidth, int AHeight);

    TdzDesignGroup* FDesignGroup;
    std::vector<TPressed> FPressed;
    vcl::TRect FPressBounds;
    bool FScaling = false;
    // FollowGroup waits for the end of the running batched update.
    bool FFollowDeferred = false;
};

// Scales every object of AGroup from its bounds by the change from AFrom to ATo
// (positions and sizes rounded to the nearest pixel); used by the arrangements that
// resize a group as one object.
void ScaleGroup(TdzDesignGroup* AGroup, const vcl::TRect& AFrom, const vcl::TRect& ATo);
