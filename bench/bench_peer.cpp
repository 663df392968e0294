// The design surface side by side with Qt Graphics View, in one process.
//
// Layout, the same on both sides: a 4000 x 4000 surface seen through an 800 x 600 view,
// N rectangles of 30 x 20 at ((i*37) % 3900, (i*53) % 3900), object N-1 frontmost.
// N = 1,000 and 10,000; --large adds 100,000 and --huge 100,000 and 1,000,000. --reps R
// sets the repetitions (default 5; 3 from 100,000 up). --selection-layer runs ours with
// the panel's selection layer on (frames and handles drawn by one control instead of nine
// controls per object); --view-zoom adds the panel's zoom by view transform (objects keep
// their geometry at 100 %, the panel shows them scaled). --tsv FILE writes the medians (tab-separated) for the chart (bench/peer_chart).
//
// The program makes its own QApplication from the environment as it is, as a host
// program does, so Qt picks its event dispatcher as it would there (the GLib one unless
// QT_NO_GLIB is set). The table is measured on that dispatcher; the jobs up to 100,000
// objects are then run again in a child process on the other one, and the ratios on both
// are printed side by side.
// Each repetition builds both sides afresh and runs every job on them; which side goes
// first alternates from repetition to repetition, and repetition 0 is a warm-up whose
// times are dropped. The table gives medians.
//
// What each side does in each job ("loop" = the event loop runs until nothing is
// pending; "frame" = the visible 800 x 600 area painted into an ARGB32 image):
//   add          ours: construct N objects, SetBounds, SetParent on the panel, loop (the
//                registrations are dispatched, the visible area is painted).
//                theirs: QGraphicsScene::addRect + setPos + movable/selectable flags, loop.
//   frame        ours: QWidget::render of the panel's native widget (the layer's paint of
//                the panel and its graphic children) for the visible area.
//                theirs: the viewport's background fill, as the widget system does it
//                before a paint on the screen, and QGraphicsView::render of the viewport.
//   select all   ours: SelectAllCtrls, loop.  theirs: setSelected(true) on every item, loop.
//   sel+desel    ours: SelectAllCtrls, DeSelectAllCtrls, loop.  theirs: the same by items.
//   band         (nothing selected before) ours: Ctrl+drag with real mouse events through
//                the layer from (2000, 3999) to (0, 0) (press, 4 moves, release), loop.
//                theirs: setSelectionArea over the same rectangle, loop.
//   group move   (all selected) ours: press on object 0, move by one pixel, release, all
//                real mouse events through the layer; loop; frame.  theirs: the same real
//                mouse events on the view's viewport; loop; frame.
//   export       (all selected) ours: GPBitmapFromSelectedCtrls.  theirs: every selected
//                item painted in stacking order into an ARGB32 QImage of the selection's
//                bounds.
//   export file  (all selected) ours: ExportSelectedCtrls to a PNG, SVG or PDF file in the
//                temporary directory.  theirs: the same painting into an image saved as
//                PNG, a QSvgGenerator or a QPdfWriter (a page of the selection's size).
//   hover        (nothing selected) one mouse move over free space and one over object 0's
//                centre. ours: real mouse move events on the panel, routed by the layer to
//                the control under the mouse.  theirs: QGraphicsView::itemAt there.
//   align left   (all selected) ours: AlignSelectedCtrls(alLeft), loop.  theirs: setX of
//                every selected item to the leftmost left, loop. (Positions restored after.)
//   cascade      (all selected) ours: CascadeSelectedCtrls(10), loop.  theirs: setPos(10k,
//                10k) of the k-th selected item, loop. (Positions restored after.)
//   zoom         ours: SetZoomValue(150), loop, frame, SetZoomValue(100), loop, frame.
//                theirs: setTransform(scale 1.5), loop, frame, resetTransform, loop, frame.
//   nudge 1px    (all selected) ours: a real Right-arrow key press and release on the
//                panel, loop.  theirs: moveBy(1, 0) of every selected item, loop.
//   to front     (all selected) ours: BringToFrontCtrl(0), the backmost object to the
//                front, loop.  theirs: the backmost item's z value above all, loop.
//   delete all   ours: DeleteAllCtrls, loop.  theirs: QGraphicsScene::clear, loop.
//   frame, same visible count: a frame of a surface scaled with sqrt(N / 1000), so that
//                about the same number of objects is visible at every N (built once per
//                side and N; median of the frames).
// Checks that both sides saw the same work: visible objects in a frame, objects caught by
// the band, objects moved by the group move, objects hit by the hover, picture size of the
// export. A mismatch is printed and makes the program fail.
//
// Memory: each side is built alone in a child process (this program run with --memory),
// which reports how much its resident set and its heap in use grew per object; ours in
// each mode (the default one is left out at 1,000,000, where it would take 6 GB).
//
// --profile JOB N COUNT runs one job of ours alone, COUNT times, for a profiler.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"

namespace {

constexpr int kViewW = 800, kViewH = 600;
constexpr int kObjW = 30, kObjH = 20;

// The surface's side for N objects: 4000, or scaled for the same visible count.
struct TLayout {
    int Side = 4000;
    int X(int I) const { return int((std::int64_t(I) * 37) % (Side - 100)); }
    int Y(int I) const { return int((std::int64_t(I) * 53) % (Side - 100)); }
};

void Loop() {
    for (int I = 0; I < 2; ++I) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    vcl::Application->ProcessMessages();
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point A, Clock::time_point B) { return std::chrono::duration<double, std::milli>(B - A).count(); }

template <class F>
double Time(F&& AFunction) {
    const auto T0 = Clock::now();
    AFunction();
    return Ms(T0, Clock::now());
}

void SendMouse(QWidget* AWidget, QEvent::Type AType, QPointF APos, Qt::MouseButton AButton, Qt::MouseButtons AHeld,
               Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QMouseEvent Event(AType, APos, APos, AWidget->mapToGlobal(APos), AButton, AHeld, AMods);
    QApplication::sendEvent(AWidget, &Event);
}

// ---------------------------------------------------------------------------
// Our side

// An object that paints a filled rectangle and counts its paints and hovers.
class TPeerObject : public TdzBaseDragResize {
public:
    explicit TPeerObject(vcl::TComponent* AOwner, int AId) : TdzBaseDragResize(AOwner), Id(AId) {}
    static inline int Painted = 0;
    static inline int Hovered = -1;
    int Id;
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (ACanvas) {
            ++Painted;
            ACanvas->Brush()->SetColor(vcl::clSilver);
            ACanvas->FillRect(vcl::TRect(0, 0, Width(), Height()));
        } else if (AGPBitmap) {
            gdiplus::TGPGraphics Graphics(AGPBitmap);
            const gdiplus::TGPSolidBrush Brush{gdiplus::TGPColor(0xFFC0C0C0u)};
            Graphics.FillRectangle(&Brush, AOffsetX, AOffsetY, DrawWidth(), DrawHeight());
        }
    }

protected:
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override {
        Hovered = Id;
        TdzBaseDragResize::MouseMove(Shift, X, Y);
    }
};

// The file exports: written to the temporary directory, a file per side and format.
enum TExportKind { ekPng, ekSvg, ekPdf };
const char* const kExportJobs[] = {"export PNG file", "export SVG file", "export PDF file"};

std::string ExportPath(TExportKind AKind) {
    const char* Dir = std::getenv("TMPDIR");
    const char* const Suffixes[] = {".png", ".svg", ".pdf"};
    return std::string(Dir && *Dir ? Dir : "/tmp") + "/dz_bench_peer_" + std::to_string(getpid()) + Suffixes[AKind];
}

long long FileSize(const std::string& APath) {
    struct stat Info {};
    const long long Size = stat(APath.c_str(), &Info) == 0 ? Info.st_size : -1;
    std::remove(APath.c_str());
    return Size;
}

// --selection-layer: our panel draws frames and handles with its selection layer.
bool gSelectionLayer = false;
// --view-zoom: our panel zooms by view transform.
bool gViewZoom = false;

class TOurs {
public:
    explicit TOurs(TLayout ALayout) : FLayout(ALayout) {
        FForm = new vcl::TForm(nullptr);
        FForm->SetBounds(0, 0, kViewW, kViewH);
        FForm->SetClientWidth(kViewW);
        FForm->SetClientHeight(kViewH);
        FPanel = new TdzContainerPanel(FForm);
        FPanel->SetSelectionLayer(gSelectionLayer);
        FPanel->SetViewZoom(gViewZoom);
        FPanel->SetParent(FForm);
        FPanel->SetBounds(0, 0, FLayout.Side, FLayout.Side);
        FForm->Show();
        Loop();
    }
    ~TOurs() { vcl::Free(FForm); }

    void Add(int N) {
        for (int I = 0; I < N; ++I) {
            auto* O = new TPeerObject(nullptr, I);
            O->SetBounds(FLayout.X(I), FLayout.Y(I), kObjW, kObjH);
            O->SetParent(FPanel);
        }
        Loop();
    }
    int Count() const { return FPanel->CtrlList()->Count(); }
    int Frame() {
        QImage Image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
        TPeerObject::Painted = 0;
        FPanel->NativeWidget()->render(&Image, QPoint(), QRegion(0, 0, kViewW, kViewH));
        return TPeerObject::Painted;
    }
    // A repaint of a small part of the view (what a hover or a one-object change repaints).
    void FramePart() {
        QImage Image(40, 40, QImage::Format_ARGB32_Premultiplied);
        FPanel->NativeWidget()->render(&Image, QPoint(), QRegion(300, 200, 40, 40));
    }
    void SelectAll() {
        FPanel->SelectAllCtrls();
        Loop();
    }
    void DeselectAll() {
        FPanel->DeSelectAllCtrls();
        Loop();
    }
    int Band() {
        QWidget* W = FPanel->NativeWidget();
        const QPointF From(2000, FLayout.Side - 1), To(0, 0);
        SendMouse(W, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        for (int S = 1; S <= 4; ++S)
            SendMouse(W, QEvent::MouseMove, From + (To - From) * S / 4, Qt::NoButton, Qt::LeftButton,
                      Qt::ControlModifier);
        SendMouse(W, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        Loop();
        return FPanel->CtrlList()->SelCount();
    }
    // Returns how many objects moved by exactly one pixel to the right.
    int GroupMove() {
        std::vector<int> Before = Lefts();
        QWidget* W = FPanel->NativeWidget();
        const QPointF P = Centre0();
        SendMouse(W, QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
        SendMouse(W, QEvent::MouseMove, P + QPointF(1, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(W, QEvent::MouseButtonRelease, P + QPointF(1, 0), Qt::LeftButton, Qt::NoButton);
        Loop();
        Frame();
        std::vector<int> After = Lefts();
        int Moved = 0;
        for (std::size_t I = 0; I < Before.size(); ++I) Moved += After[I] == Before[I] + 1;
        return Moved;
    }
    // The step of a group move alone, in three parts so that only the step is timed: the
    // press on object 0, one 1-px move of the whole selection with the loop and the frame
    // that shows it, and the release.
    void GroupMovePress() {
        FStepAt = Centre0();
        SendMouse(FPanel->NativeWidget(), QEvent::MouseButtonPress, FStepAt, Qt::LeftButton, Qt::LeftButton);
    }
    void GroupMoveStep() {
        FStepAt += QPointF(1, 0);
        SendMouse(FPanel->NativeWidget(), QEvent::MouseMove, FStepAt, Qt::NoButton, Qt::LeftButton);
        Loop();
        Frame();
    }
    void GroupMoveRelease() {
        SendMouse(FPanel->NativeWidget(), QEvent::MouseButtonRelease, FStepAt, Qt::LeftButton, Qt::NoButton);
        Loop();
    }
    void Zoom() {
        FPanel->SetZoomValue(150);
        Loop();
        Frame();
        FPanel->SetZoomValue(100);
        Loop();
        Frame();
    }
    int Export() {
        std::unique_ptr<gdiplus::TGPBitmap> Picture(FPanel->GPBitmapFromSelectedCtrls());
        return int(Picture->GetWidth() * 100000 + Picture->GetHeight());
    }
    // The size of the file written.
    long long ExportFile(TExportKind AKind) {
        const std::string Path = ExportPath(AKind);
        const TdzExportFormat Formats[] = {efPng, efSvg, efPdf};
        FPanel->ExportSelectedCtrls(Path, Formats[AKind]);
        return FileSize(Path);
    }
    // The ids hovered at the free point and at object 0's centre (-1 for none).
    std::pair<int, int> Hover(QPointF AFree) {
        QWidget* W = FPanel->NativeWidget();
        TPeerObject::Hovered = -1;
        SendMouse(W, QEvent::MouseMove, AFree, Qt::NoButton, Qt::NoButton);
        const int OverFree = TPeerObject::Hovered;
        TPeerObject::Hovered = -1;
        SendMouse(W, QEvent::MouseMove, Centre0(), Qt::NoButton, Qt::NoButton);
        return {OverFree, TPeerObject::Hovered};
    }
    void AlignLeft() {
        FPanel->AlignSelectedCtrls(vcl::alLeft);
        Loop();
    }
    void Cascade() {
        FPanel->CascadeSelectedCtrls(10);
        Loop();
    }
    void RestoreLayout() {
        TdzCtrlList* L = FPanel->CtrlList();
        for (int I = 0; I < L->Count(); ++I) {
            auto* O = static_cast<TPeerObject*>(L->Items(I));
            O->SetBounds(FLayout.X(O->Id), FLayout.Y(O->Id), kObjW, kObjH);
        }
        Loop();
    }
    // Returns how many objects moved by exactly one pixel to the right.
    int Nudge() {
        std::vector<int> Before = Lefts();
        QWidget* W = FPanel->NativeWidget();
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(W, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(W, &Release);
        Loop();
        std::vector<int> After = Lefts();
        int Moved = 0;
        for (std::size_t I = 0; I < Before.size(); ++I) Moved += After[I] == Before[I] + 1;
        return Moved;
    }
    // Returns the id now frontmost.
    int ToFront() {
        FPanel->BringToFrontCtrl(0);
        Loop();
        TdzCtrlList* L = FPanel->CtrlList();
        return static_cast<TPeerObject*>(L->Items(L->Count() - 1))->Id;
    }
    void DeleteAll() {
        FPanel->DeleteAllCtrls();
        Loop();
    }

private:
    std::vector<int> Lefts() const {
        std::vector<int> R;
        TdzCtrlList* L = FPanel->CtrlList();
        for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I)->Left());
        return R;
    }
    QPointF Centre0() const {
        TdzBaseDragResize* O = FPanel->CtrlList()->Items(0);
        return QPointF(O->Left() + kObjW / 2, O->Top() + kObjH / 2);
    }
    TLayout FLayout;
    QPointF FStepAt;
    vcl::TForm* FForm = nullptr;
    TdzContainerPanel* FPanel = nullptr;
};

// ---------------------------------------------------------------------------
// Qt Graphics View's side

class TTheirs {
public:
    explicit TTheirs(TLayout ALayout) : FLayout(ALayout) {
        FScene = new QGraphicsScene(0, 0, FLayout.Side, FLayout.Side);
        FView = new QGraphicsView(FScene);
        FView->setFrameShape(QFrame::NoFrame);
        FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        FView->setTransformationAnchor(QGraphicsView::NoAnchor);
        FView->setResizeAnchor(QGraphicsView::NoAnchor);
        FView->setDragMode(QGraphicsView::NoDrag);
        FView->resize(kViewW, kViewH);
        FView->show();
        Loop();
        FView->horizontalScrollBar()->setValue(FView->horizontalScrollBar()->minimum());
        FView->verticalScrollBar()->setValue(FView->verticalScrollBar()->minimum());
    }
    ~TTheirs() {
        delete FView;
        delete FScene;
    }

    void Add(int N) {
        const QBrush Brush(Qt::lightGray);
        for (int I = 0; I < N; ++I) {
            QGraphicsRectItem* Item = FScene->addRect(0, 0, kObjW, kObjH, QPen(Qt::NoPen), Brush);
            Item->setPos(FLayout.X(I), FLayout.Y(I));
            Item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
            Item->setData(0, I);
            if (I == 0) FFirst = Item;
        }
        Loop();
    }
    int Count() const { return int(FScene->items().size()); }
    int Frame() {
        QImage Image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
        QPainter Painter(&Image);
        // On the screen the viewport's background is filled before the scene is drawn
        // (render() leaves it out, and the scene has no background brush): the same fill
        // here, so that both sides paint every pixel of the frame, as ours does.
        QWidget* Viewport = FView->viewport();
        Painter.fillRect(QRect(0, 0, kViewW, kViewH), Viewport->palette().brush(Viewport->backgroundRole()));
        FView->render(&Painter, QRectF(0, 0, kViewW, kViewH), QRect(0, 0, kViewW, kViewH));
        return int(FScene->items(FView->mapToScene(QRect(0, 0, kViewW, kViewH)).boundingRect(),
                                 Qt::IntersectsItemBoundingRect)
                       .size());
    }
    void SelectAll() {
        for (QGraphicsItem* Item : FScene->items()) Item->setSelected(true);
        Loop();
    }
    void DeselectAll() {
        for (QGraphicsItem* Item : FScene->items()) Item->setSelected(false);
        Loop();
    }
    int Band() {
        // Ours catches an object whose half-open rectangle meets the band's; a band edge
        // half a pixel inside gives the same objects here.
        QPainterPath Area;
        Area.addRect(QRectF(0, 0, 1999.5, FLayout.Side - 1.5));
        FScene->setSelectionArea(Area, Qt::ReplaceSelection, Qt::IntersectsItemBoundingRect);
        Loop();
        return int(FScene->selectedItems().size());
    }
    int GroupMove() {
        std::vector<qreal> Before = Lefts();
        QWidget* W = FView->viewport();
        const QPointF P = FView->mapFromScene(Centre0());
        SendMouse(W, QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
        SendMouse(W, QEvent::MouseMove, P + QPointF(1, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(W, QEvent::MouseButtonRelease, P + QPointF(1, 0), Qt::LeftButton, Qt::NoButton);
        Loop();
        Frame();
        std::vector<qreal> After = Lefts();
        int Moved = 0;
        for (std::size_t I = 0; I < Before.size(); ++I) Moved += After[I] == Before[I] + 1;
        return Moved;
    }
    void Zoom() {
        FView->setTransform(QTransform::fromScale(1.5, 1.5));
        Loop();
        Frame();
        FView->resetTransform();
        Loop();
        Frame();
    }
    int Export() {
        const QRect Rect = SelectedBounds();
        QImage Image(Rect.size(), QImage::Format_ARGB32);
        Image.fill(Qt::transparent);
        QPainter Painter(&Image);
        PaintSelected(Painter, Rect);
        return Image.width() * 100000 + Image.height();
    }
    long long ExportFile(TExportKind AKind) {
        const std::string Path = ExportPath(AKind);
        const QString Name = QString::fromStdString(Path);
        const QRect Rect = SelectedBounds();
        if (AKind == ekPng) {
            QImage Image(Rect.size(), QImage::Format_ARGB32_Premultiplied);
            Image.fill(Qt::transparent);
            {
                QPainter Painter(&Image);
                PaintSelected(Painter, Rect);
            }
            Image.save(Name, "PNG");
        } else if (AKind == ekSvg) {
            QSvgGenerator Svg;
            Svg.setFileName(Name);
            Svg.setSize(Rect.size());
            Svg.setViewBox(QRect(QPoint(), Rect.size()));
            QPainter Painter(&Svg);
            PaintSelected(Painter, Rect);
        } else {
            QPdfWriter Pdf(Name);
            Pdf.setResolution(72);
            Pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            Pdf.setPageSize(QPageSize(QSizeF(Rect.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
            QPainter Painter(&Pdf);
            PaintSelected(Painter, Rect);
        }
        return FileSize(Path);
    }
    QRect SelectedBounds() const {
        QRectF Bounds;
        const QList<QGraphicsItem*> Selected = FScene->selectedItems();
        for (QGraphicsItem* Item : Selected) Bounds |= Item->sceneBoundingRect();
        return Bounds.toAlignedRect();
    }
    void PaintSelected(QPainter& Painter, const QRect& Rect) const {
        QStyleOptionGraphicsItem Option;
        // Back to front, as the stacking is.
        const QList<QGraphicsItem*> All = FScene->items(Qt::AscendingOrder);
        for (QGraphicsItem* Item : All) {
            if (!Item->isSelected()) continue;
            Painter.save();
            Painter.translate(Item->pos() - Rect.topLeft());
            Option.exposedRect = Item->boundingRect();
            Item->paint(&Painter, &Option, nullptr);
            Painter.restore();
        }
    }
    std::pair<int, int> Hover(QPointF AFree) {
        auto IdAt = [&](QPointF P) {
            QGraphicsItem* Item = FView->itemAt(FView->mapFromScene(P));
            return Item ? Item->data(0).toInt() : -1;
        };
        const int OverFree = IdAt(AFree);
        return {OverFree, IdAt(Centre0())};
    }
    void AlignLeft() {
        const QList<QGraphicsItem*> Selected = FScene->selectedItems();
        qreal Left = 1e18;
        for (QGraphicsItem* Item : Selected) Left = std::min(Left, Item->x());
        for (QGraphicsItem* Item : Selected) Item->setX(Left);
        Loop();
    }
    void Cascade() {
        int K = 0;
        for (QGraphicsItem* Item : FScene->items(Qt::AscendingOrder)) {
            if (!Item->isSelected()) continue;
            Item->setPos(10 * K, 10 * K);
            ++K;
        }
        Loop();
    }
    void RestoreLayout() {
        for (QGraphicsItem* Item : FScene->items()) {
            const int Id = Item->data(0).toInt();
            Item->setPos(FLayout.X(Id), FLayout.Y(Id));
        }
        Loop();
    }
    int Nudge() {
        std::vector<qreal> Before = Lefts();
        for (QGraphicsItem* Item : FScene->selectedItems()) Item->moveBy(1, 0);
        Loop();
        std::vector<qreal> After = Lefts();
        int Moved = 0;
        for (std::size_t I = 0; I < Before.size(); ++I) Moved += After[I] == Before[I] + 1;
        return Moved;
    }
    // Every item has z value 0 (stacked by insertion), so 1 puts the first in front.
    int ToFront() {
        FFirst->setZValue(1);
        Loop();
        return FFirst->data(0).toInt();
    }
    void DeleteAll() {
        FScene->clear();
        Loop();
    }

private:
    // Lefts in stacking order (back to front), as ours are.
    std::vector<qreal> Lefts() const {
        std::vector<qreal> R;
        for (QGraphicsItem* Item : FScene->items(Qt::AscendingOrder)) R.push_back(Item->x());
        return R;
    }
    QPointF Centre0() const {
        for (QGraphicsItem* Item : FScene->items(Qt::AscendingOrder))
            if (Item->data(0).toInt() == 0) return Item->pos() + QPointF(kObjW / 2, kObjH / 2);
        return {};
    }
    TLayout FLayout;
    QGraphicsScene* FScene = nullptr;
    QGraphicsView* FView = nullptr;
    QGraphicsItem* FFirst = nullptr;
};

// ---------------------------------------------------------------------------
// Running the jobs

// A point of the visible area that no object (nor its frame and handles) covers.
QPointF FreePoint(TLayout ALayout, int N) {
    for (int Y = 5; Y < kViewH; Y += 7)
        for (int X = 5; X < kViewW; X += 7) {
            bool Covered = false;
            for (int I = 0; I < N && !Covered; ++I)
                Covered = X >= ALayout.X(I) - 8 && X <= ALayout.X(I) + kObjW + 8 && Y >= ALayout.Y(I) - 8 &&
                          Y <= ALayout.Y(I) + kObjH + 8;
            if (!Covered) return QPointF(X, Y);
        }
    return QPointF(kViewW - 1, kViewH - 1);
}

struct TSample {
    std::vector<double> Ours, Theirs;
};

std::map<std::pair<int, std::string>, TSample> gSamples;
std::vector<std::string> gJobOrder;
bool gMismatch = false;

void Record(int N, const std::string& AJob, bool AOurs, double AMs) {
    if (std::find(gJobOrder.begin(), gJobOrder.end(), AJob) == gJobOrder.end()) gJobOrder.push_back(AJob);
    TSample& S = gSamples[{N, AJob}];
    (AOurs ? S.Ours : S.Theirs).push_back(AMs);
}

// The work each side saw, compared after both ran.
std::map<std::string, long long> gSeen[2];

void Check(int N, const std::string& AWhat, bool AOurs, long long AValue) {
    gSeen[AOurs ? 0 : 1][std::to_string(N) + " " + AWhat] = AValue;
}

void CompareWork() {
    for (const auto& [Key, Value] : gSeen[0]) {
        auto It = gSeen[1].find(Key);
        if (It == gSeen[1].end() || It->second != Value) {
            std::printf("MISMATCH %s: ours %lld, Qt Graphics View %lld\n", Key.c_str(), Value,
                        It == gSeen[1].end() ? -1LL : It->second);
            gMismatch = true;
        }
    }
    gSeen[0].clear();
    gSeen[1].clear();
}

template <class TSide>
void RunSide(int N, bool AOurs, bool ARecord) {
    const TLayout Layout;
    auto Rec = [&](const char* AJob, double AMs) {
        if (ARecord) Record(N, AJob, AOurs, AMs);
    };
    TSide Side(Layout);
    Rec("add", Time([&] { Side.Add(N); }));
    Check(N, "objects", AOurs, Side.Count());
    int Visible = 0;
    Rec("frame", Time([&] { Visible = Side.Frame(); }));
    Check(N, "visible in a frame", AOurs, Visible);
    Rec("select all", Time([&] { Side.SelectAll(); }));
    Rec("select+deselect all", Time([&] {
            Side.SelectAll();
            Side.DeselectAll();
        }));
    int Caught = 0;
    Rec("rubber band", Time([&] { Caught = Side.Band(); }));
    Check(N, "caught by the band", AOurs, Caught);
    Side.SelectAll();
    int Moved = 0;
    Rec("group move 1px", Time([&] { Moved = Side.GroupMove(); }));
    Check(N, "moved by the group move", AOurs, Moved);
    int Picture = 0;
    Rec("export selection", Time([&] { Picture = Side.Export(); }));
    Check(N, "export width*1e5+height", AOurs, Picture);
    for (TExportKind Kind : {ekPng, ekSvg, ekPdf}) {
        long long Size = 0;
        Rec(kExportJobs[Kind], Time([&] { Size = Side.ExportFile(Kind); }));
        if (Size <= 0) {
            std::printf("%s at %d: %s wrote no file\n", kExportJobs[Kind], N, AOurs ? "ours" : "Qt Graphics View");
            gMismatch = true;
        }
    }
    Side.DeselectAll();  // a selected object lets the mouse through to the panel
    const QPointF Free = FreePoint(Layout, std::min(N, 20000));
    std::pair<int, int> Hit;
    Rec("hover hit test", Time([&] { Hit = Side.Hover(Free); }));
    Check(N, "hover over free space hits", AOurs, Hit.first);
    Check(N, "hover over object 0 hits", AOurs, Hit.second);
    Side.SelectAll();
    Rec("align left", Time([&] { Side.AlignLeft(); }));
    Side.RestoreLayout();
    Rec("cascade", Time([&] { Side.Cascade(); }));
    Side.RestoreLayout();
    Rec("zoom 150% and back", Time([&] { Side.Zoom(); }));
    int Nudged = 0;
    Rec("nudge 1px", Time([&] { Nudged = Side.Nudge(); }));
    Check(N, "moved by the nudge", AOurs, Nudged);
    int Front = 0;
    Rec("bring to front", Time([&] { Front = Side.ToFront(); }));
    Check(N, "frontmost after bring to front", AOurs, Front);
    Rec("delete all", Time([&] { Side.DeleteAll(); }));
    Check(N, "objects after delete all", AOurs, Side.Count());
}

// A frame of a surface scaled so that about as many objects are visible as at 1,000.
template <class TSide>
void RunScaledFrame(int N, bool AOurs, int AFrames) {
    TLayout Layout;
    Layout.Side = int(4000 * std::sqrt(double(N) / 1000.0));
    TSide Side(Layout);
    Side.Add(N);
    int Visible = 0;
    Side.Frame();  // warm-up
    for (int I = 0; I < AFrames; ++I) Record(N, "frame, same visible count", AOurs, Time([&] { Visible = Side.Frame(); }));
    Check(N, "visible in a scaled frame", AOurs, Visible);
}

double Median(std::vector<double> V) {
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const std::size_t M = V.size() / 2;
    return V.size() % 2 ? V[M] : (V[M - 1] + V[M]) / 2;
}

// --profile JOB N COUNT [mode options]: our side alone with N objects, selected as the
// table's run has them (all, but for a frame), running one job COUNT times (for perf
// record); prints the median time of a run. frame-same-visible is a frame of the surface
// scaled as in "frame, same visible count"; frame-selected a frame with all selected,
// part-selected a repaint of 40 x 40 pixels of it; group-move-step one 1-px move of a drag of
// the whole selection, its loop and frame (the press and release around it untimed).
int ProfileJob(const std::string& AJob, int N, int ACount) {
    TLayout Layout;
    if (AJob == "frame-same-visible") Layout.Side = int(4000 * std::sqrt(double(N) / 1000.0));
    TOurs Side{Layout};
    Side.Add(N);
    if (AJob != "frame" && AJob != "frame-same-visible") Side.SelectAll();
    const std::map<std::string, std::function<void()>> Jobs{
        {"frame", [&] { Side.Frame(); }},
        {"frame-same-visible", [&] { Side.Frame(); }},
        {"frame-selected", [&] { Side.Frame(); }},
        {"part-selected", [&] { Side.FramePart(); }},
        {"group-move", [&] { Side.GroupMove(); }},
        {"group-move-step", [&] { Side.GroupMoveStep(); }},
        {"export", [&] { Side.Export(); }},
        {"export-png", [&] { Side.ExportFile(ekPng); }},
        {"zoom", [&] { Side.Zoom(); }},
        {"nudge", [&] { Side.Nudge(); }},
    };
    auto It = Jobs.find(AJob);
    if (It == Jobs.end()) {
        std::fprintf(stderr, "unknown job %s (frame, frame-same-visible, frame-selected, part-selected, group-move, group-move-step, export, export-png, zoom, nudge)\n", AJob.c_str());
        return 2;
    }
    // group-move-step times only the move of a drag: the press and the release around
    // each step are not timed.
    const bool Step = AJob == "group-move-step";
    std::vector<double> Times;
    for (int I = 0; I < ACount; ++I) {
        if (Step) Side.GroupMovePress();
        Times.push_back(Time(It->second));
        if (Step) Side.GroupMoveRelease();
    }
    std::sort(Times.begin(), Times.end());
    std::printf("%s at %d: median %.3f ms of %d runs\n", AJob.c_str(), N, Times[Times.size() / 2], ACount);
    return 0;
}

// ---------------------------------------------------------------------------
// Memory, measured in a child process per side

long ResidentKiB() {
    FILE* F = std::fopen("/proc/self/status", "r");
    if (!F) return 0;
    char Line[256];
    long KiB = 0;
    while (std::fgets(Line, sizeof Line, F))
        if (std::strncmp(Line, "VmRSS:", 6) == 0) KiB = std::atol(Line + 6);
    std::fclose(F);
    return KiB;
}

std::size_t HeapInUse() {
    const struct mallinfo2 M = mallinfo2();
    return M.uordblks + M.hblkhd;
}

template <class TSide>
int MeasureMemory(int N) {
    TSide Side{TLayout()};
    Loop();
    const long Rss0 = ResidentKiB();
    const std::size_t Heap0 = HeapInUse();
    Side.Add(N);
    Side.Frame();
    const long Rss1 = ResidentKiB();
    const std::size_t Heap1 = HeapInUse();
    std::printf("%.0f %.0f\n", double(Rss1 - Rss0) * 1024.0 / N, double(Heap1 - Heap0) / N);
    return 0;
}

// The options that choose our mode, as given on the command line.
std::string ModeArgs(bool ASelectionLayer, bool AViewZoom) {
    return std::string(ASelectionLayer ? " --selection-layer" : "") + (AViewZoom ? " --view-zoom" : "");
}

// Reads the mode options that follow the arguments of a child process.
void ReadModeArgs(int argc, char** argv, int AFirst) {
    for (int I = AFirst; I < argc; ++I) {
        if (std::strcmp(argv[I], "--selection-layer") == 0) gSelectionLayer = true;
        if (std::strcmp(argv[I], "--view-zoom") == 0) gViewZoom = true;
    }
}

std::pair<double, double> ChildMemory(const char* ASelf, const char* ASide, int N, const std::string& AModeArgs) {
    const std::string Command =
        std::string("'") + ASelf + "' --memory " + ASide + " " + std::to_string(N) + AModeArgs;
    FILE* P = popen(Command.c_str(), "r");
    double Rss = -1, Heap = -1;
    if (P) {
        if (std::fscanf(P, "%lf %lf", &Rss, &Heap) != 2) Rss = Heap = -1;
        pclose(P);
    }
    return {Rss, Heap};
}

// ---------------------------------------------------------------------------
// The other event dispatcher, in a child process

std::string DispatcherName() {
    QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance();
    const std::string Name = D ? D->metaObject()->className() : "none";
    return Name.find("Glib") != std::string::npos ? "GLib (" + Name + ")" : "Qt's own (" + Name + ")";
}

// Runs the repetitions of one N and prints "job<TAB>ours<TAB>theirs" medians.
void RunRepetitions(int N, int R);

int DispatcherChild(int N, int R) {
    RunRepetitions(N, R);
    std::printf("dispatcher\t%s\n", DispatcherName().c_str());
    for (const std::string& Job : gJobOrder) {
        auto It = gSamples.find({N, Job});
        if (It == gSamples.end()) continue;
        std::printf("%s\t%.6f\t%.6f\n", Job.c_str(), Median(It->second.Ours), Median(It->second.Theirs));
    }
    return gMismatch ? 1 : 0;
}

struct TOtherDispatcher {
    std::string Name;
    std::map<std::string, std::pair<double, double>> Medians;  // job -> ours, theirs
};

// The same repetitions in a child process whose environment chooses the other dispatcher.
TOtherDispatcher RunOnOtherDispatcher(const char* ASelf, int N, int R) {
    const bool GLibNow = DispatcherName().rfind("GLib", 0) == 0;
    const std::string Env = GLibNow ? "QT_NO_GLIB=1 " : "env -u QT_NO_GLIB ";
    const std::string Command = Env + "'" + ASelf + "' --dispatcher-child " + std::to_string(N) + " " +
                                std::to_string(R) + ModeArgs(gSelectionLayer, gViewZoom) + " 2>/dev/null";
    TOtherDispatcher Result;
    FILE* P = popen(Command.c_str(), "r");
    if (!P) return Result;
    char Line[512];
    while (std::fgets(Line, sizeof Line, P)) {
        std::string L(Line);
        if (!L.empty() && L.back() == '\n') L.pop_back();
        const std::size_t T1 = L.find('\t');
        if (T1 == std::string::npos) continue;
        const std::string Key = L.substr(0, T1);
        if (Key == "dispatcher") {
            Result.Name = L.substr(T1 + 1);
            continue;
        }
        double O = 0, T = 0;
        if (std::sscanf(L.c_str() + T1 + 1, "%lf %lf", &O, &T) == 2) Result.Medians[Key] = {O, T};
    }
    if (pclose(P) != 0) {
        std::printf("MISMATCH on the other dispatcher (N = %d)\n", N);
        gMismatch = true;
    }
    return Result;
}

void RunRepetitions(int N, int R) {
    for (int Rep = 0; Rep <= R; ++Rep) {
        const bool OursFirst = Rep % 2 == 0;
        const bool Keep = Rep > 0;  // repetition 0 warms both sides up
        if (OursFirst) {
            RunSide<TOurs>(N, true, Keep);
            RunSide<TTheirs>(N, false, Keep);
        } else {
            RunSide<TTheirs>(N, false, Keep);
            RunSide<TOurs>(N, true, Keep);
        }
        CompareWork();
        std::fprintf(stderr, "N = %d: repetition %d of %d done\n", N, Rep, R);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Made here, as a host program makes it: the layer's start-up does not choose for it.
    QApplication App(argc, argv);
    vcl::Application->Initialize();

    if (argc >= 4 && std::strcmp(argv[1], "--memory") == 0) {
        const int N = std::atoi(argv[3]);
        ReadModeArgs(argc, argv, 4);
        return std::strcmp(argv[2], "ours") == 0 ? MeasureMemory<TOurs>(N) : MeasureMemory<TTheirs>(N);
    }
    if (argc >= 5 && std::strcmp(argv[1], "--profile") == 0) {
        ReadModeArgs(argc, argv, 5);
        return ProfileJob(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc >= 4 && std::strcmp(argv[1], "--dispatcher-child") == 0) {
        ReadModeArgs(argc, argv, 4);
        return DispatcherChild(std::atoi(argv[2]), std::atoi(argv[3]));
    }

    std::vector<int> Ns{1000, 10000};
    int Reps = 5;
    std::string TsvPath;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--large") == 0) {
            if (std::find(Ns.begin(), Ns.end(), 100000) == Ns.end()) Ns.push_back(100000);
        } else if (std::strcmp(argv[I], "--huge") == 0) {
            for (int N : {100000, 1000000})
                if (std::find(Ns.begin(), Ns.end(), N) == Ns.end()) Ns.push_back(N);
        } else if (std::strcmp(argv[I], "--tsv") == 0 && I + 1 < argc) {
            TsvPath = argv[++I];
        } else if (std::strcmp(argv[I], "--reps") == 0 && I + 1 < argc) {
            Reps = std::max(1, std::atoi(argv[++I]));
        } else if (std::strcmp(argv[I], "--only") == 0 && I + 1 < argc) {
            Ns = {std::atoi(argv[++I])};
        } else if (std::strcmp(argv[I], "--selection-layer") == 0) {
            gSelectionLayer = true;
        } else if (std::strcmp(argv[I], "--view-zoom") == 0) {
            gViewZoom = true;
        } else {
            std::fprintf(stderr, "usage: %s [--large] [--huge] [--reps R] [--only N] [--selection-layer] [--view-zoom] [--tsv FILE]\n       %s --profile JOB N COUNT [--selection-layer] [--view-zoom]\n", argv[0], argv[0]);
            return 2;
        }
    }

    // Memory per object of each of our modes and of Qt Graphics View: RSS and heap.
    struct TMemoryRow {
        std::pair<double, double> Default{-1, -1}, Layer{-1, -1}, ViewZoom{-1, -1}, Theirs{-1, -1};
    };
    std::map<int, TMemoryRow> Memory;
    std::map<int, TOtherDispatcher> Other;
    for (int N : Ns) {
        // Fewer repetitions of the largest sizes keep the run within minutes.
        const int R = N >= 100000 ? std::min(Reps, 3) : Reps;
        RunRepetitions(N, R);
        RunScaledFrame<TOurs>(N, true, 5);
        RunScaledFrame<TTheirs>(N, false, 5);
        CompareWork();
        TMemoryRow& M = Memory[N];
        if (N < 1000000) M.Default = ChildMemory(argv[0], "ours", N, ModeArgs(false, false));
        M.Layer = ChildMemory(argv[0], "ours", N, ModeArgs(true, false));
        M.ViewZoom = ChildMemory(argv[0], "ours", N, ModeArgs(true, true));
        M.Theirs = ChildMemory(argv[0], "theirs", N, "");
        if (N <= 100000) Other[N] = RunOnOtherDispatcher(argv[0], N, std::min(R, 3));
    }

    std::printf("\nOurs %s%s.\n", gSelectionLayer ? "with the selection layer (frames and handles drawn by one control)"
                                                 : "with a frame and eight handle controls per object",
                gViewZoom ? ", zooming by view transform" : "");
    std::printf("Event dispatcher: %s.\n", DispatcherName().c_str());
    std::printf("Medians of %d repetitions (after one warm-up), ms; ratio = ours / Qt Graphics View\n\n", Reps);
    std::printf("| %-26s | %7s | %10s | %10s | %8s |\n", "job", "N", "ours ms", "QGV ms", "ratio");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(28, '-').c_str(), std::string(9, '-').c_str(),
                std::string(12, '-').c_str(), std::string(12, '-').c_str(), std::string(10, '-').c_str());
    for (const std::string& Job : gJobOrder) {
        for (int N : Ns) {
            auto It = gSamples.find({N, Job});
            if (It == gSamples.end()) continue;
            const double O = Median(It->second.Ours), T = Median(It->second.Theirs);
            std::printf("| %-26s | %7d | %10.3f | %10.3f | %8.2f |\n", Job.c_str(), N, O, T, T > 0 ? O / T : 0.0);
        }
    }
    std::string OtherName;
    for (const auto& [N, O] : Other)
        if (!O.Name.empty()) OtherName = O.Name;
    std::printf("\nThe same jobs on the other event dispatcher (%s), in a child process; ratios\n\n",
                OtherName.empty() ? "did not run" : OtherName.c_str());
    std::printf("| %-26s | %7s | %12s | %12s |\n", "job", "N", "this one", "the other");
    std::printf("|%s|%s|%s|%s|\n", std::string(28, '-').c_str(), std::string(9, '-').c_str(),
                std::string(14, '-').c_str(), std::string(14, '-').c_str());
    for (const std::string& Job : gJobOrder) {
        for (const auto& [N, O] : Other) {
            auto It = gSamples.find({N, Job});
            auto Jt = O.Medians.find(Job);
            if (It == gSamples.end() || Jt == O.Medians.end()) continue;
            const double T = Median(It->second.Theirs);
            const double Here = T > 0 ? Median(It->second.Ours) / T : 0.0;
            const double There = Jt->second.second > 0 ? Jt->second.first / Jt->second.second : 0.0;
            std::printf("| %-26s | %7d | %12.2f | %12.2f |\n", Job.c_str(), N, Here, There);
        }
    }

    auto Cell = [](double V) { return V < 0 ? std::string("-") : std::to_string(int(std::lround(V))); };
    std::printf("\nMemory added per object (each side built alone in a child process), bytes: RSS / heap\n\n");
    std::printf("| %7s | %19s | %19s | %19s | %19s |\n", "N", "ours, default mode", "ours, selection layer",
                "ours, layer + view zoom", "Qt Graphics View");
    std::printf("|---------|---------------------|---------------------|---------------------|---------------------|\n");
    auto Pair = [&Cell](const std::pair<double, double>& P) { return Cell(P.first) + " / " + Cell(P.second); };
    for (const auto& [N, M] : Memory)
        std::printf("| %7d | %19s | %19s | %19s | %19s |\n", N, Pair(M.Default).c_str(), Pair(M.Layer).c_str(),
                    Pair(M.ViewZoom).c_str(), Pair(M.Theirs).c_str());

    if (!TsvPath.empty()) {
        FILE* F = std::fopen(TsvPath.c_str(), "w");
        if (!F) {
            std::fprintf(stderr, "cannot write %s\n", TsvPath.c_str());
            return 1;
        }
        const char* Ours = gSelectionLayer ? (gViewZoom ? "ours, selection layer and view zoom" : "ours, selection layer")
                                           : (gViewZoom ? "ours, view zoom" : "ours, default mode");
        std::fprintf(F, "side\tjob\tn\tms\n");
        for (const std::string& Job : gJobOrder)
            for (int N : Ns) {
                auto It = gSamples.find({N, Job});
                if (It == gSamples.end()) continue;
                std::fprintf(F, "%s\t%s\t%d\t%.6f\n", Ours, Job.c_str(), N, Median(It->second.Ours));
                std::fprintf(F, "Qt Graphics View\t%s\t%d\t%.6f\n", Job.c_str(), N, Median(It->second.Theirs));
            }
        std::fclose(F);
    }
    if (gMismatch) {
        std::printf("\nThe two sides did not see the same work (see MISMATCH above).\n");
        return 1;
    }
    return 0;
}
