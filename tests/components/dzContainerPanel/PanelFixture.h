// A form with a container panel on it, and a small drag-resize object that records
// its own destruction, for the container panel's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/QtInput.h"
#include "components/dzContainerPanel.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

namespace paneltest {

// Names (with the geometry at that moment) of the objects freed so far, in order.
inline std::vector<std::string>& FreedLog() {
    static std::vector<std::string> Log;
    return Log;
}

class TTestObject : public TdzBaseDragResize {
public:
    explicit TTestObject(vcl::TComponent* AOwner) : TdzBaseDragResize(AOwner) {}
    ~TTestObject() override {
        FreedLog().push_back(Name() + " " + std::to_string(Left()) + "," + std::to_string(Top()) + "," +
                             std::to_string(Width()) + "," + std::to_string(Height()));
    }
    int Zoom() const { return ZoomValue(); }
    int GrabIdx() const { return GrabIndex(); }
    using TdzBaseDragResize::InverseHolz;
    using TdzBaseDragResize::InverseVert;
    vcl::TPoint GrabPointAt(int AIndex) const { return GrabPoint(AIndex); }
    void CallPaint() { Paint(); }
    // The flips that resizes past the opposite edge left: horizontal, vertical.
    std::pair<bool, bool> Flips() const { return {InverseHolz(), InverseVert()}; }
    // Off by default: the object then draws nothing, as the base class does.
    void SetFillColor(vcl::TColor AColor) {
        FFill = true;
        FFillColor = AColor;
        Invalidate();
    }

protected:
    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        if (!FFill || !ACanvas) return;
        ACanvas->Brush()->SetStyle(vcl::bsSolid);
        ACanvas->Brush()->SetColor(FFillColor);
        ACanvas->FillRect(DrawRect());
    }

private:
    bool FFill = false;
    vcl::TColor FFillColor = vcl::clBlue;
};

// Exposes the panel's protected state to the tests.
class TTestPanel : public TdzContainerPanel {
public:
    using TdzContainerPanel::TdzContainerPanel;
    using TdzContainerPanel::BackImagePath;
    using TdzContainerPanel::BackBitmap;
    using TdzContainerPanel::DoContextPopup;
    using TdzContainerPanel::DragFlag;
    using TdzContainerPanel::PtInAnyCtrlRect;
    using TdzContainerPanel::RubberShape;
    using TdzContainerPanel::ZoomCurrensValue;
};

// The name of a test case run in one of the two zoom modes (SetViewZoom off or on).
inline std::string ZoomModeName(const ::testing::TestParamInfo<bool>& AInfo) {
    return AInfo.param ? "ViewTransform" : "ObjectsPlaced";
}

struct Geometry {
    int L, T, W, H;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};
inline Geometry GeometryOf(const vcl::TControl* C) { return {C->Left(), C->Top(), C->Width(), C->Height()}; }
inline std::ostream& operator<<(std::ostream& Os, const Geometry& G) {
    return Os << "(" << G.L << ", " << G.T << ", " << G.W << " x " << G.H << ")";
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreedLog().clear();
        dztest::ResetInput();
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Panel = new TTestPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 480);
    }
    // A test that ends mid-drag leaves neither the pointer confined nor the cursor set.
    void TearDown() override {
        winapi::ClipCursor(nullptr);
        vcl::Screen->SetCursor(vcl::crDefault);
        vcl::Free(Form);
        dztest::ResetInput();
    }

    // An object parented on the panel (its registration is posted, not yet handled).
    TTestObject* NewObject(const std::string& AName, int L, int T, int W, int H, vcl::TComponent* AOwner = nullptr) {
        auto* O = new TTestObject(AOwner);
        O->SetName(AName);
        O->SetBounds(L, T, W, H);
        O->SetParent(Panel);
        return O;
    }
    // Parents and registers an object through the message loop.
    TTestObject* AddObject(const std::string& AName, int L, int T, int W, int H) {
        TTestObject* O = NewObject(AName, L, T, W, H);
        vcl::Application->ProcessMessages();
        return O;
    }
    TTestObject* Obj(int I) const { return static_cast<TTestObject*>(Panel->CtrlList()->Items(I)); }
    std::vector<std::string> ListNames() const {
        std::vector<std::string> Names;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) Names.push_back(C->Name());
        return Names;
    }
    std::vector<bool> SelectedFlags() const {
        std::vector<bool> Flags;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) Flags.push_back(C->Selected());
        return Flags;
    }
    std::vector<bool> MousethroughFlags() const {
        std::vector<bool> Flags;
        for (TdzBaseDragResize* C : *Panel->CtrlList()) Flags.push_back(C->Mousethrough());
        return Flags;
    }
    // Three objects in a row, none selected: A (20,20) B (120,20) C (220,20), 60 x 40.
    void AddThree() {
        AddObject("A", 20, 20, 60, 40);
        AddObject("B", 120, 20, 60, 40);
        AddObject("C", 220, 20, 60, 40);
        Panel->DeSelectAllCtrls();
    }
    // The objects in on-screen stacking order, back to front. An object whose rubber
    // band and eight handles do not lie directly above it is marked with '*'.
    std::vector<std::string> Stacking() const {
        std::vector<std::string> Result;
        for (int I = 0; I < Panel->ControlCount(); ++I) {
            auto* O = dynamic_cast<TdzBaseDragResize*>(Panel->Controls(I));
            if (!O) continue;
            bool Grouped = I + 9 < Panel->ControlCount() && Panel->Controls(I + 1) == O->RubberBand();
            for (int K = 0; Grouped && K < 8; ++K) Grouped = Panel->Controls(I + 2 + K) == O->GrabHandle(K);
            Result.push_back(O->Name() + (Grouped ? "" : "*"));
        }
        return Result;
    }

    vcl::TForm* Form = nullptr;
    TTestPanel* Panel = nullptr;
};

}  // namespace paneltest
