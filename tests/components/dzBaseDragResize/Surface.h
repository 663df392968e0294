// Shared fixture of the drag-resize object tests: a shown form holding a plain panel
// (no bevel, 400 x 300) that counts the registration messages it receives, and a test
// descendant that draws a filled rectangle and exposes the protected state.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "common/QtInput.h"
#include "components/dzBaseDragResize.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "winapi/WinApi.h"

namespace dzdrtest {

// A panel that counts registration messages and runs a hook for a test message.
class TCountingPanel : public vcl::TPanel {
public:
    static constexpr vcl::UINT TestMessage = vcl::WM_APP + 77;
    using vcl::TPanel::TPanel;
    int Registrations = 0;
    vcl::WPARAM LastRegistered = 0;
    std::function<void()> OnTestMessage;
    void WndProc(vcl::TMessage& AMessage) override {
        if (AMessage.Msg == DZ_REGISTER_MESSAGE) {
            ++Registrations;
            LastRegistered = AMessage.WParam;
        } else if (AMessage.Msg == TestMessage) {
            if (OnTestMessage) OnTestMessage();
            return;
        }
        vcl::TPanel::WndProc(AMessage);
    }
};

class TTestObject : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    using TdzBaseDragResize::GrabIndex;
    using TdzBaseDragResize::GrabPoint;
    using TdzBaseDragResize::InverseHolz;
    using TdzBaseDragResize::InverseVert;
    using TdzBaseDragResize::IsInSelfRect;
    using TdzBaseDragResize::OperateMouse;
    using TdzBaseDragResize::ParentAutoScr;
    using TdzBaseDragResize::ParentIsScrBox;
    using TdzBaseDragResize::ZoomValue;
    using TdzBaseDragResize::EnabledUseMsg;

    void SetZoom(int AValue) { SetZoomValue(AValue); }
    void CallPaint() { Paint(); }
    int DrawCalls = 0;
    int CanvasDrawCalls = 0;
    vcl::TColor FillColor = vcl::clBlue;

    void DrawRoutine(vcl::TCanvas* ACanvas, gdiplus::TGPBitmap* AGPBitmap, int AOffsetX, int AOffsetY) override {
        TdzBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
        ++DrawCalls;
        if (ACanvas) {
            ++CanvasDrawCalls;
            ACanvas->Brush()->SetColor(FillColor);
            ACanvas->FillRect(DrawRect());
        }
    }
};

class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        dztest::ResetInput();
        Form = new vcl::TForm(nullptr);
        Form->SetBounds(50, 50, 500, 400);
        Panel = new TCountingPanel(Form);
        Panel->SetBevelOuter(vcl::bvNone);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 400, 300);
        Form->Show();
        // The real pointer rests inside the panel: confining the cursor to the panel
        // then warps nothing, so no move that the test did not send arrives.
        const vcl::TPoint Centre = Panel->ClientToScreen({200, 150});
        winapi::SetCursorPos(Centre.X, Centre.Y);
        dztest::ProcessMessages();
    }
    void TearDown() override {
        dztest::ResetInput();
        winapi::ClipCursor(nullptr);
        delete Form;
        dztest::ProcessMessages();
    }

    // An object on the panel with the given bounds; messages are dispatched.
    TTestObject* Add(int ALeft, int ATop, int AWidth, int AHeight, vcl::TWinControl* AParent = nullptr) {
        auto* Obj = new TTestObject(Form);
        Obj->SetParent(AParent ? AParent : Panel);
        Obj->SetBounds(ALeft, ATop, AWidth, AHeight);
        dztest::ProcessMessages();
        return Obj;
    }

    // Centre of grab handle AIndex in the panel's client coordinates.
    static vcl::TPoint HandleCentre(TTestObject* AObj, int AIndex) {
        TdzBaseGrabHandle* H = AObj->GrabHandle(AIndex);
        return {H->Left() + H->Width() / 2, H->Top() + H->Height() / 2};
    }

    void Press(int AX, int AY, vcl::TMouseButton AButton = vcl::mbLeft, vcl::TShiftState AShift = {}) {
        dztest::MousePress(Panel, AX, AY, AButton, AShift);
    }
    void Move(int AX, int AY, vcl::TShiftState AShift = {}) { dztest::MouseMove(Panel, AX, AY, AShift); }
    void Release(int AX, int AY, vcl::TMouseButton AButton = vcl::mbLeft, vcl::TShiftState AShift = {}) {
        dztest::MouseRelease(Panel, AX, AY, AButton, AShift);
    }

    vcl::TForm* Form = nullptr;
    TCountingPanel* Panel = nullptr;
};

// Left, top, width and height of a control, comparable and printable.
struct Geo {
    int L = 0, T = 0, W = 0, H = 0;
    friend bool operator==(const Geo&, const Geo&) = default;
    friend std::ostream& operator<<(std::ostream& AOut, const Geo& G) {
        return AOut << "(" << G.L << ", " << G.T << ", " << G.W << " x " << G.H << ")";
    }
};

inline Geo GeoOf(const vcl::TControl* AControl) {
    return {AControl->Left(), AControl->Top(), AControl->Width(), AControl->Height()};
}

// Visibility of the eight handles as a string of '1' and '0', grab index 0 first.
inline std::string HandlesShown(const TdzBaseDragResize* AObj) {
    std::string S;
    for (int I = 0; I < 8; ++I) S += (AObj->GrabHandle(I) && AObj->GrabHandle(I)->Visible()) ? '1' : '0';
    return S;
}

}  // namespace dzdrtest
