// Undo and redo for a container panel. Attached to a panel, the history records one
// step for each thing the user does on it: a mouse move or resize from press to
// release, a group move, a run of arrow-key nudges or Shift+arrow resizes of the same
// selection, an alignment, a cascade, a distribution, a vertical centring, a same
// size, a z-order change, a deletion, and the host's own changes between BeginGroup
// and EndGroup. A step holds only what changed: each
// touched object with its geometry before and after (at the base scale, so that undo
// and redo work at any zoom), its moves in the stacking order, the objects deleted
// (kept, hidden and detached, until the step leaves the history), and the selection
// before and after.
//
// Recording a new panel operation is one line at its top:
//     const TdzRecordStep Step(FRecorder, "Distribute");
// (components/dzDesignRecorder.h). Every bounds change, reordering through the panel
// and deletion made while the guard lives becomes part of that one step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/dzContainerPanel.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignRecorder.h"
#include "vcl/Classes.h"
#include "vcl/Types.h"

class TdzContainerPanel;

class TdzDesignHistory : public vcl::TComponent, private TdzDesignRecorder, private TdzPanelOfRecorder {
public:
    explicit TdzDesignHistory(vcl::TComponent* AOwner);
    // Frees the objects that its steps keep deleted.
    ~TdzDesignHistory() override;

    TdzContainerPanel* Panel() const { return FPanel; }
    // Attaching to another panel (or to none) clears the history. Watched: a freed
    // panel detaches.
    void SetPanel(TdzContainerPanel* APanel);

    // Undo and redo are refused (false, nothing changes) while a step is being
    // recorded: a mouse operation runs or a group is open. The handlers that applying a
    // step runs (bounds, visibility, selection and restacking of the objects, OnChange)
    // may free, hide, reparent or add objects, or free the panel or the history: the
    // step goes on with the objects still alive and listed (each read as it is when
    // its turn comes; objects added meanwhile are left to their enrolment) and stops
    // once the panel or the history is freed.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    // The step's caption, "" when there is none: "Move", "Resize", "Align", "Cascade",
    // "Distribute", "Centre", "Same Size", "Bring to Front", "Send to Back",
    // "Change Order", "Delete", or the caption the host or the panel gave an addition
    // or a group ("Paste 3 objects").
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    // Forgets every step. The state stays clean if it was clean.
    void Clear();
    // Steps kept, 100 by default; 0 keeps every step. The oldest leave first.
    int Limit() const { return FLimit; }
    void SetLimit(int AValue);
    // The host's own composite step, nestable: everything recorded until the matching
    // EndGroup (panel operations included) is one step named by the outermost caption.
    void BeginGroup(const std::string& ACaption);
    void EndGroup();
    // Adding objects as one step named ACaption ("Add Box"), for a host that makes
    // objects itself and parents them on the panel: undo takes them out of the panel
    // and keeps them, hidden and detached, while the step can be redone; redo puts the
    // very objects back at their place in the stacking order. Objects not yet enrolled
    // (their registration still posted) are enrolled first. Inside a group the objects
    // become part of the group's step. Objects on no panel or another one are ignored.
    void RecordAdded(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption);
    // The host's own change of what objects file (a label, a fill, a pen, exact
    // geometry) as one step named ACaption ("Set Fill"): AChange runs for each of
    // ACtrls, and the step keeps each object's properties as the design stream writes
    // them, before and after; undo and redo put those back. Inside a group the change
    // becomes part of the group's step; a change that changes nothing is no step.
    // Objects freed by AChange are skipped; objects of no panel or another one are
    // changed but not recorded (dzDesignHistoryProperties.cpp).
    void ChangeProperties(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption,
                          const std::function<void(TdzBaseDragResize*)>& AChange);
    // The same for a change of the objects' geometry alone (AChange sets their bounds):
    // the step keeps what a mouse resize keeps, each object's geometry before and after
    // and, where a SetBounds override changes what an object files beyond it, that too,
    // not the whole streamed text of every object.
    void ChangeGeometry(const std::vector<TdzBaseDragResize*>& ACtrls, const std::string& ACaption,
                        const std::function<void(TdzBaseDragResize*)>& AChange);
    // True while the history stands where SetClean put it (at first: where it began).
    // A new step after undoing past that point makes it unreachable until SetClean.
    bool IsClean() const { return FCleanIndex == FIndex; }
    void SetClean();

    // After every new step, undo, redo and clear.
    vcl::TNotifyEvent OnChange;

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;

private:
    struct TBoundsChange {
        TdzBaseDragResize* Ctrl;
        vcl::TRect Before;  // base-scale geometry
        vcl::TRect After;
    };
    enum TStructureKind : unsigned char { skOrder, skDelete, skAdd };
    struct TStructureChange {
        TdzBaseDragResize* Ctrl;
        int From;  // list index before (skDelete: the index the object was taken from;
                   // skAdd: the index it was added at)
        int To;    // list index after (skDelete, skAdd: unused)
        TStructureKind Kind;
        bool Visible;  // skDelete: the object's visibility before it was hidden (skAdd:
                       // its visibility when added)
        // Its neighbours in the list before the change (skOrder: and after it),
        // compared by address only (they may be freed meanwhile), so that undo (redo)
        // puts it back among those still there rather than at a bare index.
        TdzBaseDragResize* Below = nullptr;
        TdzBaseDragResize* Above = nullptr;
        TdzBaseDragResize* BelowAfter = nullptr;
        TdzBaseDragResize* AboveAfter = nullptr;
    };
    // The selected objects and their mouse-through flags, in list order.
    struct TSelection {
        std::vector<TdzBaseDragResize*> Ctrls;
        std::vector<bool> Mousethrough;
        bool operator==(const TSelection&) const = default;
    };
    // What a mouse operation changed in its object beyond the geometry: the flips a
    // resize past an opposite edge toggles (bit 0 horizontal, bit 1 vertical), and the
    // object's filed properties as text (empty when its class is not registered).
    struct TPropertiesChange {
        TdzBaseDragResize* Ctrl;
        unsigned char FlipsBefore, FlipsAfter;
        std::string TextBefore, TextAfter;
        // The texts leave the geometry out (the step's bounds hold it).
        bool BeyondGeometry = false;
    };
    struct TStep {
        std::string Caption;
        int MergeKind = mkNone;
        std::vector<TBoundsChange> Bounds;
        std::vector<TPropertiesChange> Properties;
        std::vector<TStructureChange> Structure;
        // The panel's groups before and after, when the step changed them.
        bool GroupsChanged = false;
        TdzGrouping GroupsBefore, GroupsAfter;
        TSelection SelectionBefore;
        TSelection SelectionAfter;
        bool SameSelection = false;  // SelectionAfter left empty: it equals SelectionBefore
        const TSelection& After() const { return SameSelection ? SelectionBefore : SelectionAfter; }
    };

    // TdzDesignRecorder: told by the panel and its objects.
    void BeginStep(const char* ACaption, int AMergeKind) override;
    void EndStep() override;
    void BeginMouseStep(vcl::TComponent* AOwner, const char* ACaption) override;
    void EndMouseStep(const vcl::TComponent* AOwner) override;
    void BoundsChanging(TdzBaseDragResize* ACtrl) override;
    void OrderChanged(TdzBaseDragResize* ACtrl, int AFrom, int ATo) override;
    void KeepDeleted(int AIndex) override;
    void CtrlsAdded(const std::vector<TdzBaseDragResize*>& ACtrls, const char* ACaption) override;
    void PropertiesChanging(TdzBaseDragResize* ACtrl) override;
    void RecordFiledProperties() override;
    void GroupsChanging() override;
    void RefGrouping(const TdzGrouping& AGrouping);
    void UnrefGrouping(const TdzGrouping& AGrouping);
    bool UndoByKey() override { return Undo(); }
    bool RedoByKey() override { return Redo(); }
    void LetGoOfPanel() override;
    bool StepOpen() const override { return FPendingOpen; }
    vcl::TWeakRefBase AliveToken() const override { return vcl::TWeakRefBase(this); }

    // Puts back the flips and filed properties of one change, before or after it.
    void RestoreProperties(const TPropertiesChange& AChange, bool AForward);
    static unsigned char FlipsOf(const TdzBaseDragResize* ACtrl);
    bool Recording() const { return FOpenSteps > 0 || FMouseOwner != nullptr; }
    bool Busy() const { return Recording() || FApplying; }
    void OpenLevel(const char* ACaption, int AMergeKind);
    // Closes the pending step once no level is open any more.
    void CloseIfDone();
    void Commit();
    bool MergeIntoTop(TStep& APending);
    // The objects of ACtrls on the panel, once each, enrolled, as additions of the
    // pending step in list order (those it holds as additions already are skipped).
    void AddToPending(const std::vector<TdzBaseDragResize*>& ACtrls);
    TSelection CurrentSelection() const;
    void RestoreSelection(const TSelection& ASelection);
    // Applies a copy of the step backwards (undo) or forwards (redo): the host's
    // handlers, run by the changes, may change the history meanwhile. False when they
    // freed the history.
    bool Apply(TStep AStep, bool AForward);
    // The index at which ACtrl, not in the list or about to leave it, goes back between
    // its old neighbours: right above ABelow, else right under AAbove, else at AIndex.
    int PlaceAmong(const TdzBaseDragResize* ACtrl, const TdzBaseDragResize* ABelow, const TdzBaseDragResize* AAbove,
                   int AIndex) const;
    void MoveInList(TdzBaseDragResize* ACtrl, const TdzBaseDragResize* ABelow, const TdzBaseDragResize* AAbove,
                    int AIndex, int& ARestackFrom);
    void Reattach(const TStructureChange& AChange, int& ARestackFrom);
    void Detach(TdzBaseDragResize* ACtrl);
    void RestackFrom(int AIndex);
    // Forgets every step, the pending one and the open levels, and lets go of the panel.
    void DetachFromPanel();
    // DropPending also closes the open levels; ForgetPending only empties the step.
    void DropPending();
    void ForgetPending();
    void TrimToLimit();
    // Removes the step at AIndex; the objects its deletions keep are freed when the
    // step was done (they stand deleted), not when it was undone.
    void DiscardStep(std::size_t AIndex, bool ADone);
    // Stops watching what the step mentions.
    void Release(const TStep& AStep);
    void FreeDoomed();
    void Ref(vcl::TComponent* AComponent);
    void Unref(vcl::TComponent* AComponent);
    void RefSelection(const TSelection& ASelection);
    void UnrefSelection(const TSelection& ASelection);
    // Takes out of AStep every mention of an object whose address AGone(address) names.
    template <class TGone>
    static void PurgeStep(TStep& AStep, const TGone& AGone);
    // Takes the objects freed since the last pass out of every recorded step.
    void PurgeFreed();
    void Changed();

    TdzContainerPanel* FPanel = nullptr;
    std::vector<TStep> FSteps;
    // Steps below this index are done; the ones from it on are undone (redo side).
    int FIndex = 0;
    // The index SetClean marked; -1 when that state can no longer be reached.
    int FCleanIndex = 0;
    int FLimit = 100;

    // The step being recorded, open while groups, guards or a mouse operation are.
    TStep FPending;
    std::unordered_map<const TdzBaseDragResize*, std::size_t> FPendingBounds;
    std::size_t FPendingCursor = 0;
    // The objects with properties in the step being recorded, by address.
    std::unordered_set<const void*> FPendingProperties;
    // The step being recorded keeps what each object whose bounds change files.
    bool FPendingFiles = false;
    int FOpenSteps = 0;
    vcl::TComponent* FMouseOwner = nullptr;
    // FMouseOwner is a group's frame, whose drag scales the group's members.
    bool FMouseOwnerIsGroupFrame = false;
    bool FPendingOpen = false;
    // The last step may take the next one of its merge kind.
    bool FMergeOpen = false;

    // Mentions of each object in the steps (and the pending one); the history watches
    // exactly the objects mentioned.
    std::unordered_map<const vcl::TComponent*, int> FRefs;
    // Kept objects whose step has left the history, freed in this order.
    std::vector<TdzBaseDragResize*> FDoomed;
    std::unordered_set<const vcl::TComponent*> FDoomedSet;

    // Objects freed while recorded steps still mention them, by address.
    std::unordered_set<const void*> FFreedInSteps;
    // While a step is applied: every component freed meanwhile, by address.
    bool FApplying = false;
    std::unordered_set<const void*> FFreedWhileApplying;
};
