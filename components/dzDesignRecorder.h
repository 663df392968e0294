// The hook through which a container panel and its drag-resize objects tell an
// attached design history (components/dzDesignHistory.h) what the user changes. With
// no history attached the panel holds no recorder and every hook below is skipped.
#pragma once

#include <memory>
#include <vector>

#include "vcl/Classes.h"

class TdzBaseDragResize;
class TdzContainerPanel;

namespace vcl {
class TComponent;
}

class TdzDesignRecorder {
public:
    // Consecutive steps of one of these kinds, over the same selection and with nothing
    // else in between, become one step.
    enum TMergeKind { mkNone = 0, mkNudge = 1, mkKeyResize = 2 };

    // Steps nest: every change between the outermost begin and its end is one step,
    // named by the outermost caption. A step that changes nothing is not kept.
    virtual void BeginStep(const char* ACaption, int AMergeKind) = 0;
    virtual void EndStep() = 0;
    // A step is being recorded (a mouse operation's, a group's, an operation's).
    virtual bool StepOpen() const = 0;
    // A mouse operation of AOwner (an object or the panel) runs from press to release;
    // at most one runs at a time, and a new one ends an old one left open.
    virtual void BeginMouseStep(vcl::TComponent* AOwner, const char* ACaption) = 0;
    virtual void EndMouseStep(const vcl::TComponent* AOwner) = 0;
    // Before every bounds change of an object on the panel.
    virtual void BoundsChanging(TdzBaseDragResize* ACtrl) = 0;
    // The object moved in the control list from AFrom to ATo (stacking follows).
    virtual void OrderChanged(TdzBaseDragResize* ACtrl, int AFrom, int ATo) = 0;
    // Deletion with a history attached: the recorder takes the object at AIndex out of
    // the list and keeps it, hidden and detached, instead of freeing it.
    virtual void KeepDeleted(int AIndex) = 0;
    // Objects just made and enrolled on the panel (a paste, a duplicate, an appended
    // design): undo takes them out and keeps them, redo puts them back. Part of the
    // step being recorded, which takes ACaption when only the caller's own step is
    // open (an operation that learns its count only once done names itself then:
    // "Paste 3 objects"); outside any step, a step of their own named ACaption.
    virtual void CtrlsAdded(const std::vector<TdzBaseDragResize*>& ACtrls, const char* ACaption) = 0;
    // Before a change of what the object files beyond its geometry (its lock, say): the
    // step keeps the properties before and after.
    virtual void PropertiesChanging(TdzBaseDragResize* ACtrl) = 0;
    // Called by an operation that resizes objects (a key resize, an arrangement) in its
    // step: the step keeps, beside the geometry, what each object whose bounds change
    // files (a SetBounds override may change it), before and after. A mouse operation
    // keeps it for the object it drives.
    virtual void RecordFiledProperties() = 0;
    // Before the panel's groups change (grouping, ungrouping): the step keeps them
    // before and after.
    virtual void GroupsChanging() = 0;
    // The panel's undo and redo keys.
    virtual bool UndoByKey() = 0;
    virtual bool RedoByKey() = 0;
    // The panel is being destroyed, or another history takes it over: forget it and
    // everything recorded on it.
    virtual void LetGoOfPanel() = 0;
    // Cleared when the recorder is destroyed: an operation that lets messages run
    // looks at it before telling the recorder that its step ends.
    virtual vcl::TWeakRefBase AliveToken() const = 0;

protected:
    ~TdzDesignRecorder() = default;
};

// The recorder of APanel; nullptr without a panel or a history attached to it.
TdzDesignRecorder* DesignRecorderOf(const TdzContainerPanel* APanel);

// One step for the lifetime of the guard, on ARecorder when there is one:
//     const TdzRecordStep Step(FRecorder, "Distribute");
// at the top of an operation records every bounds change, reordering and deletion the
// operation makes, with the selection before and after, as one undoable step.
class TdzRecordStep {
public:
    TdzRecordStep(TdzDesignRecorder* ARecorder, const char* ACaption, int AMergeKind = TdzDesignRecorder::mkNone)
        : FRecorder(ARecorder), FAlive(ARecorder ? ARecorder->AliveToken() : vcl::TWeakRefBase()) {
        if (FRecorder) FRecorder->BeginStep(ACaption, AMergeKind);
    }
    ~TdzRecordStep() {
        if (FRecorder && FAlive.Alive()) FRecorder->EndStep();
    }
    TdzRecordStep(const TdzRecordStep&) = delete;
    TdzRecordStep& operator=(const TdzRecordStep&) = delete;

private:
    TdzDesignRecorder* FRecorder;
    vcl::TWeakRefBase FAlive;
};
