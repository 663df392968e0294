// The designer's view of the surface: the grid behind the design and its snapping,
// the rulers along the top and the left, and fitting the design into the window. The
// choices are kept with the designer's other settings.
#include <algorithm>
#include <cstdint>

#include "DesignerForm.h"
#include "vcl/IniFiles.h"

namespace {

constexpr const char* ViewSection = "View";
constexpr int GridSizes[] = {5, 10, 20, 40, 100};

}  // namespace

void TDesignerForm::BuildViewMenu(vcl::TMenuItem* AViewMenu) {
    AddMenuItem(AViewMenu, "-", 0, nullptr);
    FShowGridItem = AddMenuItem(AViewMenu, "Show Gri&d", 0, Command([this] {
                                    FSurface->SetShowGrid(FShowGridItem->Checked());
                                    SaveViewSettings();
                                }));
    FShowGridItem->SetAutoCheck(true);
    FSnapToGridItem = AddMenuItem(AViewMenu, "S&nap to Grid", 0, Command([this] {
                                      FSurface->SetSnapToGrid(FSnapToGridItem->Checked());
                                      SaveViewSettings();
                                  }));
    FSnapToGridItem->SetAutoCheck(true);
    vcl::TMenuItem* Sizes = AddMenuItem(AViewMenu, "Grid Si&ze", 0, nullptr);
    // Each size's last digit or its first is its key: 5, 1&0, &20, &40, &100.
    for (int Size : GridSizes) {
        std::string Caption = std::to_string(Size);
        Caption.insert(Size == 10 ? 1 : 0, "&");
        FGridSizeItems.emplace_back(AddMenuItem(Sizes, Caption, 0, Command([this, Size] { SetGridSize(Size); })), Size);
    }
    FRulersItem = AddMenuItem(AViewMenu, "R&ulers", 0, Command([this] {
                                  ShowRulers(FRulersItem->Checked());
                                  SaveViewSettings();
                              }));
    FRulersItem->SetAutoCheck(true);
    // Hidden, the surface takes its width (a narrow window has room for the design).
    FPropertiesItem = AddMenuItem(AViewMenu, "&Property Panel", 0, Command([this] {
                                      FPropertyPanel->SetVisible(FPropertiesItem->Checked());
                                      SaveViewSettings();
                                  }));
    FPropertiesItem->SetAutoCheck(true);
}

void TDesignerForm::BuildViewTools() {
    // The scroll box moves into a frame of its own, which holds the rulers beside it.
    FViewArea = new vcl::TPanel(this);
    FViewArea->SetBevelOuter(vcl::bvNone);
    FViewArea->SetShowCaption(false);
    FViewArea->SetParent(this);
    FViewArea->SetAlign(vcl::alClient);
    FTopRuler = new TDesignerRuler(this, TDesignerRuler::rsTop);
    FTopRuler->SetParent(FViewArea);
    FTopRuler->SetAlign(vcl::alTop);
    FLeftRuler = new TDesignerRuler(this, TDesignerRuler::rsLeft);
    FLeftRuler->SetParent(FViewArea);
    FLeftRuler->SetAlign(vcl::alLeft);
    FScroller->SetParent(FViewArea);
    FScroller->SetAlign(vcl::alClient);
    FSurface->OnMoved = [this] { UpdateRulers(); };

    // Every setting is read before any is applied: applying one writes them all.
    const vcl::TIniFile Settings(SettingsFileName());
    const int GridSize = Settings.ReadInteger(ViewSection, "GridSize", 10);
    const bool ShowGrid = Settings.ReadBool(ViewSection, "ShowGrid", false);
    const bool SnapToGrid = Settings.ReadBool(ViewSection, "SnapToGrid", false);
    const bool Rulers = Settings.ReadBool(ViewSection, "Rulers", false);
    const bool Properties = Settings.ReadBool(ViewSection, "PropertyPanel", true);
    FSurface->SetShowGrid(ShowGrid);
    FSurface->SetSnapToGrid(SnapToGrid);
    FShowGridItem->SetChecked(ShowGrid);
    FSnapToGridItem->SetChecked(SnapToGrid);
    FRulersItem->SetChecked(Rulers);
    FPropertiesItem->SetChecked(Properties);
    FPropertyPanel->SetVisible(Properties);
    ShowRulers(Rulers);
    SetGridSize(GridSize);
}

void TDesignerForm::SetGridSize(int ASize) {
    FSurface->SetGridSize(ASize);
    for (auto& [Item, Size] : FGridSizeItems) Item->SetChecked(Size == FSurface->GridSize());
    SaveViewSettings();
}

void TDesignerForm::ShowRulers(bool AShow) {
    FTopRuler->SetVisible(AShow);
    FLeftRuler->SetVisible(AShow);
    UpdateRulers();
}

void TDesignerForm::UpdateRulers() {
    if (!FTopRuler || !FTopRuler->Visible()) return;
    // Where the surface's origin lies along each ruler: the view's scroll and frame included.
    const vcl::TPoint Origin = FSurface->ClientToScreen(vcl::TPoint(0, 0));
    FTopRuler->SetView(Origin.X - FTopRuler->ClientToScreen(vcl::TPoint(0, 0)).X, FSurface->ZoomValue());
    FLeftRuler->SetView(Origin.Y - FLeftRuler->ClientToScreen(vcl::TPoint(0, 0)).Y, FSurface->ZoomValue());
}

void TDesignerForm::SaveViewSettings() const {
    // Read before the window is built, the settings are not written until it is.
    if (!FRulersItem || !FPropertiesItem || !FViewArea) return;
    vcl::TIniFile Settings(SettingsFileName());
    Settings.WriteBool(ViewSection, "ShowGrid", FSurface->ShowGrid());
    Settings.WriteBool(ViewSection, "SnapToGrid", FSurface->SnapToGrid());
    Settings.WriteInteger(ViewSection, "GridSize", FSurface->GridSize());
    Settings.WriteBool(ViewSection, "Rulers", FRulersItem->Checked());
    Settings.WriteBool(ViewSection, "PropertyPanel", FPropertiesItem->Checked());
    Settings.UpdateFile();
}

vcl::TPoint TDesignerForm::ObjectsRangeOnScreen() const {
    std::int64_t Right = 0, Bottom = 0;
    const TdzCtrlList* List = FSurface->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        const TdzBaseDragResize* Ctrl = List->Items(I);
        Right = std::max<std::int64_t>(Right, std::int64_t(Ctrl->Left()) + Ctrl->Width());
        Bottom = std::max<std::int64_t>(Bottom, std::int64_t(Ctrl->Top()) + Ctrl->Height());
    }
    auto Fit = [](std::int64_t V) { return int(std::clamp<std::int64_t>(V, 0, INT32_MAX)); };
    // With the view zoom the objects keep their design geometry and the surface shows it scaled.
    if (FSurface->ViewZoom()) return FSurface->ChildScale().RectToScreen(vcl::TRect(0, 0, Fit(Right), Fit(Bottom))).BottomRight();
    return vcl::TPoint(Fit(Right), Fit(Bottom));
}

void TDesignerForm::ZoomToFit() {
    std::int64_t Right = 0, Bottom = 0;
    const TdzCtrlList* List = FSurface->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        const vcl::TRect Base = List->Items(I)->BaseBoundsRect();
        Right = std::max<std::int64_t>(Right, Base.Right);
        Bottom = std::max<std::int64_t>(Bottom, Base.Bottom);
    }
    if (Right <= 0 || Bottom <= 0) {
        ZoomTo(100);
        return;
    }
    FScroller->HorzScrollBar()->SetPosition(0);
    FScroller->VertScrollBar()->SetPosition(0);
    // The surface keeps a margin beyond the design; a scroll bar shows as soon as the
    // two together are wider (higher) than the view.
    const std::int64_t W = std::max<std::int64_t>(1, std::int64_t(FScroller->ClientWidth()) - SurfaceMargin);
    const std::int64_t H = std::max<std::int64_t>(1, std::int64_t(FScroller->ClientHeight()) - SurfaceMargin);
    int Zoom = int(std::clamp<std::int64_t>(std::min(W * 100 / Right, H * 100 / Bottom), MinZoom, MaxZoom));
    ZoomTo(Zoom);
    // Each object's zoomed geometry is rounded on its own: step down while that leaves
    // the design a pixel too large.
    for (int Tries = 0; Tries < 4 && Zoom > MinZoom; ++Tries) {
        const vcl::TPoint Range = ObjectsRangeOnScreen();
        if (Range.X <= W && Range.Y <= H) break;
        ZoomTo(--Zoom);
    }
}
