#include "vcl/ExtCtrls.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

#include "vcl/Forms.h"

namespace vcl {

// ---------------------------------------------------------------- shape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(Left(), Top(), 65, 65);
    FPen.OnChange = [this](TObject*) { Invalidate(); };
    FBrush.OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
    FPen.OnChange = nullptr;
    FBrush.OnChange = nullptr;
}

void TShape::SetShape(TShapeType AValue) {
    if (FShape == AValue) return;
    FShape = AValue;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* C = Canvas();
    int X = 0, Y = 0, W = Width(), H = Height();
    if (W <= 0 || H <= 0) return;
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const int Side = std::min(W, H);
        X = (W - Side) / 2;
        Y = (H - Side) / 2;
        W = H = Side;
    }
    C->Pen()->Assign(FPen);
    C->Brush()->Assign(FBrush);
    const bool Outline = FPen.Style() != psClear;
    const int PenWidth = Outline ? std::max(1, FPen.Width()) : 0;

    if (FShape == stRectangle || FShape == stSquare) {
        // The brush fills the whole shape (and so the gaps of a styled outline); the
        // outline then covers exactly PenWidth pixels along each edge.
        C->FillRect(TRect(X, Y, X + W, Y + H));
        if (!Outline) return;
        if (PenWidth == 1) {
            C->Brush()->SetStyle(bsClear);
            C->Brush()->SetBitmap(nullptr);
            C->Rectangle(X, Y, X + W, Y + H);
        } else {
            C->Brush()->SetBitmap(nullptr);
            C->Brush()->SetColor(FPen.Color());
            C->Brush()->SetStyle(bsSolid);
            const int P = std::min({PenWidth, W, H});
            C->FillRect(TRect(X, Y, X + W, Y + P));
            C->FillRect(TRect(X, Y + H - P, X + W, Y + H));
            C->FillRect(TRect(X, Y + P, X + P, Y + H - P));
            C->FillRect(TRect(X + W - P, Y + P, X + W, Y + H - P));
        }
        C->Brush()->Assign(FBrush);
        return;
    }

    // Round shapes: the pen is centred on its path, so inset the path by half the width.
    const int Inset = PenWidth / 2;
    const int L = X + Inset, T = Y + Inset;
    const int R = X + W - (PenWidth > 0 ? (PenWidth - 1) / 2 : 0);
    const int B = Y + H - (PenWidth > 0 ? (PenWidth - 1) / 2 : 0);
    if (FShape == stEllipse || FShape == stCircle) {
        C->Ellipse(L, T, R, B);
    } else {
        const int Radius = std::min(W, H) / 4;
        C->RoundRect(L, T, R, B, Radius, Radius);
    }
}

// ---------------------------------------------------------------- panel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                    csParentBackground);
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 185, 41);
}

TCustomPanel::~TCustomPanel() = default;

void TCustomPanel::SetBevelOuter(TBevelCut AValue) {
    if (FBevelOuter == AValue) return;
    FBevelOuter = AValue;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut AValue) {
    if (FBevelInner == AValue) return;
    FBevelInner = AValue;
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int AValue) {
    AValue = std::max(1, AValue);
    if (FBevelWidth == AValue) return;
    FBevelWidth = AValue;
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle AValue) {
    if (FBorderStyle == AValue) return;
    FBorderStyle = AValue;
    Invalidate();
}

void TCustomPanel::SetShowCaption(bool AValue) {
    if (FShowCaption == AValue) return;
    FShowCaption = AValue;
    Invalidate();
}

TRect TCustomPanel::GetClientRect() const { return TCustomControl::GetClientRect(); }

namespace {

// Draws AWidth nested one-pixel frames inside ARect, the top and left edges in ATop,
// the bottom and right edges in ABottom (the corners top-right and bottom-left go to
// ABottom), and shrinks ARect by AWidth.
void Frame3D(TCanvas* ACanvas, TRect& ARect, TColor ATop, TColor ABottom, int AWidth) {
    TBrush* Brush = ACanvas->Brush();
    Brush->SetBitmap(nullptr);
    for (int I = 0; I < AWidth && !ARect.IsEmpty(); ++I) {
        const TRect& R = ARect;
        Brush->SetColor(ATop);
        ACanvas->FillRect(TRect(R.Left, R.Top, R.Right - 1, R.Top + 1));
        ACanvas->FillRect(TRect(R.Left, R.Top, R.Left + 1, R.Bottom - 1));
        Brush->SetColor(ABottom);
        ACanvas->FillRect(TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
        ACanvas->FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
        ARect = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}

void Bevel(TCanvas* ACanvas, TRect& ARect, TBevelCut ACut, TColor AFace, int AWidth) {
    switch (ACut) {
    case bvNone: break;
    case bvRaised: Frame3D(ACanvas, ARect, clBtnHighlight, clBtnShadow, AWidth); break;
    case bvLowered: Frame3D(ACanvas, ARect, clBtnShadow, clBtnHighlight, AWidth); break;
    case bvSpace: Frame3D(ACanvas, ARect, AFace, AFace, AWidth); break;
    }
}

}  // namespace

void TCustomPanel::PaintWindow(QPainter& APainter, const TRect& AClip) {
    // The window fills the paint's area with the panel's colour unless it shows its
    // parent's background; on a painter as it comes (no transform, plain copying) that
    // covers every pixel the panel's own fill of the same colour would.
    FWindowFilled = !(ParentBackground() && Parent()) && APainter.combinedTransform().isIdentity() &&
                    APainter.compositionMode() == QPainter::CompositionMode_SourceOver && APainter.opacity() == 1.0;
    FWindowFillColor = Color();
    try {
        TCustomControl::PaintWindow(APainter, AClip);
    } catch (...) {
        FWindowFilled = false;
        throw;
    }
    FWindowFilled = false;
}

void TCustomPanel::Paint() {
    TCanvas* C = Canvas();
    TRect R(0, 0, Width(), Height());
    if (R.IsEmpty()) return;
    C->Brush()->SetBitmap(nullptr);
    C->Brush()->SetColor(Color());
    // A second fill of the colour the window has just filled, with nothing drawn since,
    // would change no pixel: an 800 x 600 fill is a good part of a whole frame.
    const bool Filled = FWindowFilled && FWindowFillColor == Color() && !C->PainterUsed() &&
                        C->Brush()->Style() == bsSolid && C->Pen()->Mode() == pmCopy;
    FWindowFilled = false;
    if (!Filled) C->FillRect(R);
    if (FBorderStyle != bsNone) Frame3D(C, R, clBlack, clBlack, 1);
    Bevel(C, R, FBevelOuter, Color(), FBevelWidth);
    Bevel(C, R, FBevelInner, Color(), FBevelWidth);

    if (FShowCaption && !Caption().empty()) {
        C->Font()->Assign(*Font());
        C->Brush()->SetStyle(bsClear);
        const int TW = C->TextWidth(Caption());
        const int TH = C->TextHeight(Caption());
        C->TextRect(R, (Width() - TW) / 2, (Height() - TH) / 2, Caption());
    }
}

TPanel::TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
        if (!OnTimer) return;
        try {
            OnTimer(this);
        } catch (...) {
            Application->HandleException(this);
        }
    });
    Restart();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool AValue) {
    FEnabled = AValue;
    Restart();
}

void TTimer::SetInterval(unsigned AValue) {
    FInterval = AValue;
    Restart();
}

void TTimer::Restart() {
    FTimer->stop();
    if (FEnabled && FInterval > 0) FTimer->start(int(std::min<unsigned>(FInterval, 0x7FFFFFFF)));
}

}  // namespace vcl
