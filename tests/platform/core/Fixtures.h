// Small controls shared by the control-core tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Forms.h"

namespace coretest {

// Supplies controls that tests place on a parent or form, drive with input and then inspect.
// Swatch, a graphic control, and Host, a windowed one, append what reaches them to public vectors,
// while public fields such as HitAnswer, DlgCode and HandleContext steer their replies. Swatch
// passes mouse events on to its base class, so handlers like OnClick still run; Host stops at
// recording them. An entry such as "down 0 10,15" holds the button number and the position in the
// control's own coordinates. Qc turns a vcl colour, with red in the low byte, into a QColor for
// painting.
inline QColor Qc(vcl::TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// A graphic control that fills its canvas with one colour and records each paint.
class Swatch : public vcl::TGraphicControl {
public:
    explicit Swatch(vcl::TComponent* AOwner, vcl::TColor AFill = vcl::clRed) : vcl::TGraphicControl(AOwner), Fill(AFill) {}
    vcl::TColor Fill;
    int Paints = 0;
    // Answer to CM_HITTEST (1 = take the mouse).
    vcl::LRESULT HitAnswer = vcl::HTCLIENT;
    std::function<void(Swatch*)> OnPaintHook;
    std::vector<std::string> Events;
    vcl::TRect LastClip;

protected:
    void Paint() override {
        ++Paints;
        LastClip = Canvas()->ClipRect();
        // Without a painter nothing is drawn, but the paint has already been counted and the hook
        // below still runs.
        if (QPainter* P = Canvas()->Painter()) {
            vcl::TRect R = Canvas()->ClipRect();
            P->fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), Qc(Fill));
            // Overdraw on purpose: the parent's clip must keep it inside the control.
            P->fillRect(QRect(-50, -50, 5, 5), Qc(Fill));
        }
        if (OnPaintHook) OnPaintHook(this);
    }
    void WndProc(vcl::TMessage& M) override {
        // Answered without the base class, so HitAnswer alone decides: setting it to 0 makes the
        // control transparent to the mouse.
        if (M.Msg == vcl::CM_HITTEST) {
            M.Result = HitAnswer;
            return;
        }
        vcl::TGraphicControl::WndProc(M);
    }
    void MouseDown(vcl::TMouseButton B, vcl::TShiftState S, int X, int Y) override {
        Events.push_back("down " + std::to_string(int(B)) + " " + std::to_string(X) + "," + std::to_string(Y) +
                         (S.Contains(vcl::ssDouble) ? " dbl" : ""));
        vcl::TGraphicControl::MouseDown(B, S, X, Y);
    }
    void MouseMove(vcl::TShiftState S, int X, int Y) override {
        Events.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
        vcl::TGraphicControl::MouseMove(S, X, Y);
    }
    void MouseUp(vcl::TMouseButton B, vcl::TShiftState S, int X, int Y) override {
        Events.push_back("up " + std::to_string(int(B)) + " " + std::to_string(X) + "," + std::to_string(Y));
        vcl::TGraphicControl::MouseUp(B, S, X, Y);
    }
};

// A windowed host that records what reaches it.
class Host : public vcl::TCustomControl {
public:
    explicit Host(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
        SetParentBackground(false);
        SetColor(vcl::clWhite);
    }
    std::vector<std::string> Events;
    std::vector<vcl::TMessage> Messages;
    vcl::LRESULT DlgCode = 0;
    std::vector<vcl::WORD> Keys;
    bool HandleContext = false;
    std::vector<vcl::TPoint> ContextPoints;

protected:
    void WndProc(vcl::TMessage& M) override {
        // Messages from WM_APP up to, but not including, CM_BASE are copied and end here with
        // their result untouched. Notifications from CM_BASE upwards must still reach the base
        // class.
        if (M.Msg >= vcl::WM_APP && M.Msg < vcl::CM_BASE) {
            Messages.push_back(M);
            return;
        }
        // DlgCode is read at each query, so a test can change which keys the control claims
        // between two key presses.
        if (M.Msg == vcl::WM_GETDLGCODE) {
            M.Result = DlgCode;
            return;
        }
        vcl::TCustomControl::WndProc(M);
    }
    void MouseDown(vcl::TMouseButton B, vcl::TShiftState, int X, int Y) override {
        Events.push_back("down " + std::to_string(int(B)) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseMove(vcl::TShiftState, int X, int Y) override {
        Events.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(vcl::TMouseButton B, vcl::TShiftState, int X, int Y) override {
        Events.push_back("up " + std::to_string(int(B)) + " " + std::to_string(X) + "," + std::to_string(Y));
    }
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override {
        // Recorded before the base class runs, because Key is a reference that a handler further
        // on may change.
        Keys.push_back(Key);
        vcl::TCustomControl::KeyDown(Key, Shift);
    }
    void DoContextPopup(vcl::TPoint MousePos, bool& Handled) override {
        ContextPoints.push_back(MousePos);
        Handled = HandleContext;
    }
};

// Renders the widget with its children into an image, so it works without a visible window. AX and
// AY count image pixels, which match widget coordinates at a device pixel ratio of 1.
inline QColor PixelAt(vcl::TWinControl* AControl, int AX, int AY) {
    return AControl->NativeWidget()->grab().toImage().pixelColor(AX, AY);
}

}  // namespace coretest
