// The repaints a windowed control's children ask for during a move batch (TMoveBatch),
// held back until the batch ends. A few rectangles are handed on as they came; past
// that, one rectangle bounding them all stands for them: a batch that moves thousands
// of children would otherwise pay for each repaint request twice over (once for the
// child, once for its frame and handles) only to damage the whole view in the end.
#pragma once

#include <QRect>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace dzqt {

class GatheredDamage {
public:
    // A batch begins: AShown is the part of the widget on screen now, beyond which no
    // damage reaches it (what comes into view later, Qt exposes and paints).
    void Begin(const QRect& AShown) { FShown = AShown; }
    void Add(const QRect& ARect) {
        if (ARect.isEmpty()) return;
        // QRect's union, written out: a batch adds thousands of rectangles.
        if (FBounds.isEmpty())
            FBounds = ARect;
        else
            FBounds.setCoords(std::min(FBounds.left(), ARect.left()), std::min(FBounds.top(), ARect.top()),
                              std::max(FBounds.right(), ARect.right()), std::max(FBounds.bottom(), ARect.bottom()));
        if (FRects.size() <= kKept) {
            FRects.push_back(ARect);
            return;
        }
        FCovers = !FShown.isEmpty() && FBounds.left() <= FShown.left() && FBounds.top() <= FShown.top() &&
                  FBounds.right() >= FShown.right() && FBounds.bottom() >= FShown.bottom();
    }
    bool IsEmpty() const { return FBounds.isEmpty(); }
    // Whether the damage is one rectangle already that holds all the widget shows: more
    // changes nothing (a zoom step, the move of a whole design).
    bool Covers() const { return FCovers; }
    // Hands the damage to AAdd (called with each rectangle) and starts empty again.
    template <class TAdd>
    void Take(TAdd&& AAdd) {
        if (FRects.size() <= kKept) {
            for (const QRect& R : FRects) AAdd(R);
        } else {
            AAdd(FBounds);
        }
        FRects.clear();
        FBounds = QRect();
        FCovers = false;
    }

private:
    // As many as the widget's own damage keeps as rectangles before it goes to tiles.
    static constexpr std::size_t kKept = 16;
    std::vector<QRect> FRects;
    QRect FBounds;
    QRect FShown;
    bool FCovers = false;
};

}  // namespace dzqt
