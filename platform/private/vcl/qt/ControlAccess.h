// Private to the layer: the glue's access to the protected parts of controls, and the
// state a windowed control keeps about its children and its native widget.
#pragma once

#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "qt/ChildIndex.h"
#include "qt/GatheredDamage.h"
#include "qt/PointerSet.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

class QWidget;

namespace dzqt {
class NativeWidget;
}

namespace vcl {

struct TWinControl::TState {
    // Every direct child, for lookups that must not dereference the pointer asked about.
    dzqt::PointerSet<TControl> Children;
    // Graphic children in z-order (head backmost), linked through FZPrev / FZNext.
    TControl* ZHead = nullptr;
    TControl* ZTail = nullptr;
    int GraphicCount = 0;
    // Take a control out of the z-order list, or put it at the back or front end of
    // its tier: the controls that stay on top (csStayOnTop) lie above all others.
    void ZUnlink(TControl* AControl);
    void ZPrepend(TControl* AControl);
    void ZAppend(TControl* AControl);
    // The backmost of the controls that stay on top at the front end, nullptr if none.
    TControl* FirstOnTop() const;
    void ZLinkBefore(TControl* AControl, TControl* ANext);
    // Windowed children, backmost first; they lie above every graphic child.
    std::vector<TWinControl*> Windowed;
    // Where the visible graphic children lie, for painting and hit testing.
    dzqt::ChildIndex Index;
    // How the graphic children are shown on the control's screen (SetChildScale).
    TViewScale ChildScale;
    // Cursor of the last Controls(i) lookup among the graphic children.
    mutable int CursorIndex = -1;
    mutable TControl* CursorNode = nullptr;

    QWidget* Widget = nullptr;
    // The same widget when it is the layer's own class (painting and input routing).
    dzqt::NativeWidget* Own = nullptr;
    winapi::HWND Handle = nullptr;
    bool TopLevel = false;
    bool CreatingHandle = false;
    // Geometry that comes from the native window (a user resize) is not pushed back.
    bool GeometryFromNative = false;

    // Batched updates: the nesting count, the children whose UpdateEnded is due when it
    // returns to zero (null where one left), and whether they are being run.
    int UpdateCount = 0;
    std::vector<TControl*> Deferred;
    bool RunningDeferred = false;
    // Set while the deferred work runs: the control learns there whether it was freed.
    bool* FreedWhileRunning = nullptr;
    // Move batches (TMoveBatch): their nesting count and the children's repaints held
    // back until the outermost one ends.
    int MoveBatches = 0;
    dzqt::GatheredDamage MoveDamage;

    int AlignDisableCount = 0;
    bool AlignPending = false;
    bool Aligning = false;
    int AlignedChildren = 0;

    // Painting of the graphic children.
    bool Painting = false;
    std::uint64_t PaintPass = 0;
    QRegion PaintRegion;
};

namespace detail {

struct ControlAccess {
    static TWinControl::TState& State(const TWinControl* AControl) { return *AControl->FState; }
    static TControl* ZNext(const TControl* AControl) { return AControl->FZNext; }
    static TControl* ZPrev(const TControl* AControl) { return AControl->FZPrev; }
    static std::uint64_t& PaintStamp(TControl* AControl) { return AControl->FPaintStamp; }
    static std::int64_t& StackKey(TControl* AControl) { return AControl->FStackKey; }
    static std::uint32_t& IndexSlot(TControl* AControl) { return AControl->FIndexSlot; }
    static TRect NormalisedBounds(const TControl* AControl) { return AControl->NormalisedBounds(); }
    // Whether the control's bounds are design units of a parent that shows them scaled.
    static bool ScaledByParent(const TControl* AControl) { return AControl->ScaledByParent(); }
    static bool IsWindowed(const TControl* AControl) { return AControl->FWindowed; }
    static void MarkTopLevel(TWinControl* AControl) { AControl->FState->TopLevel = true; }

    static void MouseDown(TControl* C, TMouseButton B, TShiftState S, int X, int Y) { C->MouseDown(B, S, X, Y); }
    static void MouseMove(TControl* C, TShiftState S, int X, int Y) { C->MouseMove(S, X, Y); }
    static void MouseUp(TControl* C, TMouseButton B, TShiftState S, int X, int Y) { C->MouseUp(B, S, X, Y); }
    static void Click(TControl* C) { C->Click(); }
    static void DblClick(TControl* C) { C->DblClick(); }
    static void DoContextPopup(TControl* C, TPoint P, bool& Handled) { C->DoContextPopup(P, Handled); }
    static bool DoMouseWheel(TWinControl* C, TShiftState S, int Delta, TPoint P) { return C->DoMouseWheel(S, Delta, P); }
    static void KeyDown(TWinControl* C, WORD& Key, TShiftState S) { C->KeyDown(Key, S); }
    static void KeyUp(TWinControl* C, WORD& Key, TShiftState S) { C->KeyUp(Key, S); }
    static void Paint(TGraphicControl* C) { C->Paint(); }
    static void PaintWindow(TWinControl* C, QPainter& P, const TRect& Clip) { C->PaintWindow(P, Clip); }
    static void SelectNext(TCustomForm* F, TWinControl* Current, bool Forward, bool CheckTabStop) {
        F->SelectNextControl(Current, Forward, CheckTabStop);
    }
};

// Forms forget a control that is going away (their ActiveControl). Defined with the forms.
void FormsForgetControl(const TControl* AControl);

}  // namespace detail
}  // namespace vcl
