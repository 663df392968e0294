// Minimal stand-ins for the canvas, pen, brush and font until the graphics unit lands.
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "vcl/Graphics.h"
#include "vcl/Menus.h"

namespace vcl {

void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

// These setters report real changes only, so a handler that sets the same value again ends there
// instead of recursing.
void TPen::SetColor(TColor AValue) { if (FColor != AValue) { FColor = AValue; Changed(); } }
void TPen::SetWidth(int AValue) { if (FWidth != AValue) { FWidth = AValue; Changed(); } }
void TPen::SetStyle(TPenStyle AValue) { if (FStyle != AValue) { FStyle = AValue; Changed(); } }
void TPen::SetMode(TPenMode AValue) { if (FMode != AValue) { FMode = AValue; Changed(); } }

TBrush::TBrush() = default;
TBrush::~TBrush() = default;
// Reports even when the colour is the same. A clear brush turns solid, so code that wants it clear
// must set bsClear after the colour, as the button's Paint does.
void TBrush::SetColor(TColor AValue) { FColor = AValue; if (FStyle == bsClear) FStyle = bsSolid; Changed(); }
void TBrush::SetStyle(TBrushStyle AValue) { if (FStyle != AValue) { FStyle = AValue; Changed(); } }

void TFont::SetName(const std::string& AValue) { if (FName != AValue) { FName = AValue; Changed(); } }
void TFont::SetHeight(int AValue) { if (FHeight != AValue) { FHeight = AValue; Changed(); } }
// Converts pixels at 96 to the inch into points at 72 to the inch, with the sign turned: a height
// of -12 gives 9. The division truncates, so -13 gives 9 as well.
int TFont::Size() const { return -FHeight * 72 / 96; }
// Size 9 becomes height -12. SetHeight does the comparing and the reporting.
void TFont::SetSize(int AValue) { SetHeight(-AValue * 96 / 72); }
void TFont::SetColor(TColor AValue) { if (FColor != AValue) { FColor = AValue; Changed(); } }
void TFont::SetStyle(int AValue) { if (FStyle != AValue) { FStyle = AValue; Changed(); } }
// Writes the fields directly so that one report covers them, and sends it even when nothing
// differed. OnChange is not copied: the target keeps its own listener.
void TFont::Assign(const TFont& ASource) {
    FName = ASource.FName;
    FHeight = ASource.FHeight;
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    Changed();
}

struct TCanvas::TState {
    QPainter* Painter = nullptr;
    TRect Clip;
};

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()),
      FState(std::make_unique<TState>()) {}
TCanvas::~TCanvas() = default;
// The painter is borrowed, so whoever binds it must unbind it before it goes away.
void TCanvas::BindPainter(QPainter* APainter, const TRect& AClip) {
    FState->Painter = APainter;
    FState->Clip = AClip;
}
// The clip rectangle stays as it was last bound.
void TCanvas::UnbindPainter() { FState->Painter = nullptr; }
QPainter* TCanvas::Painter() const { return FState->Painter; }
TRect TCanvas::ClipRect() const { return FState->Clip; }

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()), FCanvas(std::make_unique<TCanvas>()) {}
TBitmap::~TBitmap() = default;
int TBitmap::Width() const { return FImage->width(); }
int TBitmap::Height() const { return FImage->height(); }
bool TBitmap::Empty() const { return FImage->isNull(); }
void TBitmap::LoadFromFile(const std::string& AFileName) { throw EFOpenError("Cannot open " + AFileName); }
void TBitmap::SaveToFile(const std::string& AFileName) const { throw EWriteError("Cannot write " + AFileName); }

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(nullptr) {}
TPopupMenu::~TPopupMenu() = default;
void TPopupMenu::Popup(int AX, int AY) {
    // Count and point are stored before the handler runs, so OnPopup already sees the values of
    // this call.
    ++FPopupCount;
    FLastPopupPoint = TPoint(AX, AY);
    if (OnPopup) OnPopup(this);
}

}  // namespace vcl
