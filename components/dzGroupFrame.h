// The frame and eight grab handles of a group selected as a whole: an object of its
// own that draws nothing, stands around the group's bounds and lets every click
// through, so that its frame and handles look and behave like any object's (handle
// controls or the panel's selection layer alike). Dragging one of its handles scales
// the group's members with it.
#pragma once

#include <vector>

#include "components/dzBaseDragResize.h"

class TdzDesignGroup;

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

    // While a handle is dragged: every member object takes the place the group's change
    // of scale, from its bounds at the press, gives it.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void WndProc(vcl::TMessage& Message) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void UpdateEnded() override;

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
