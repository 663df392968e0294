/*
 * Gives components a small set of OS-style calls on top of Qt and the standard library. Message,
 * window and pointer-clip calls forward to the dzqt layer, which holds the handle and clip state,
 * so nothing is cached here. Cursor calls go to Qt once a GUI application exists, while rectangle
 * and MulDiv arithmetic is computed in place. Environment and file helpers wrap the C library and
 * vcl.
 */
#include "winapi/WinApi.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "qt/CursorClip.h"
#include "qt/MessageQueue.h"
#include "qt/WindowDirectory.h"
#include "vcl/SysUtils.h"

namespace winapi {

namespace {

// The cast gives null both with no application object and with a plain QCoreApplication, neither
// of which can serve cursor or screen queries.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

bool PostMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
    return dzqt::PostWindowMessage(AWnd, AMsg, AWParam, ALParam);
}

LRESULT SendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
    return dzqt::PerformOnWindow(AWnd, AMsg, AWParam, ALParam);
}

bool IsWindow(HWND AWnd) { return dzqt::IsKnownWindow(AWnd); }

bool ClipCursor(const TRect* ARect) {
    dzqt::SetCursorClip(ARect);
    return true;
}

// The active clip wins, then the virtual desktop, then a zero rectangle when there is no screen to
// ask; only a null ARect gives false.
bool GetClipCursor(TRect* ARect) {
    if (!ARect) return false;
    if (auto Clip = dzqt::CursorClip()) {
        *ARect = *Clip;
        return true;
    }
    if (HaveGuiApplication() && QGuiApplication::primaryScreen()) {
        // QRect::right() is left + width - 1, so the exclusive edge is built from the width: left
        // 0 and width 1920 give Right 1920, not 1919.
        QRect G = QGuiApplication::primaryScreen()->virtualGeometry();
        *ARect = TRect(G.left(), G.top(), G.left() + G.width(), G.top() + G.height());
    } else {
        *ARect = TRect(0, 0, 0, 0);
    }
    return true;
}

bool GetCursorPos(TPoint* APoint) {
    if (!APoint || !HaveGuiApplication()) return false;
    QPoint P = QCursor::pos();
    *APoint = TPoint(P.x(), P.y());
    return true;
}

bool GetMessagePos(TPoint* APoint) {
    const std::optional<TPoint> P = dzqt::LastPointerPosition();
    if (!APoint || !P) return false;
    *APoint = *P;
    return true;
}

bool SetCursorPos(int AX, int AY) {
    if (!HaveGuiApplication()) return false;
    // Clamped first, so a programmatic move cannot carry the pointer out of the confinement.
    vcl::TPoint P = dzqt::ClampToCursorClip({AX, AY});
    QCursor::setPos(P.X, P.Y);
    return true;
}

bool GetWindowRect(HWND AWnd, TRect* ARect) { return dzqt::WindowScreenRect(AWnd, ARect); }

bool IntersectRect(TRect* ADst, const TRect* ASrc1, const TRect* ASrc2) {
    if (!ADst || !ASrc1 || !ASrc2) return false;
    // Built in a local, so ADst may be one of the sources. Spans 0..10 and 20..30 cross over to
    // Left 20, Right 10, which the emptiness test must catch.
    TRect R(std::max(ASrc1->Left, ASrc2->Left), std::max(ASrc1->Top, ASrc2->Top), std::min(ASrc1->Right, ASrc2->Right),
            std::min(ASrc1->Bottom, ASrc2->Bottom));
    if (R.IsEmpty()) {
        *ADst = TRect(0, 0, 0, 0);
        return false;
    }
    *ADst = R;
    return true;
}

bool UnionRect(TRect* ADst, const TRect* ASrc1, const TRect* ASrc2) {
    if (!ADst || !ASrc1 || !ASrc2) return false;
    const bool Empty1 = ASrc1->IsEmpty(), Empty2 = ASrc2->IsEmpty();
    if (Empty1 && Empty2) {
        *ADst = TRect(0, 0, 0, 0);
        return false;
    }
    // An empty source must not stretch the result: (0, 0, 0, 0) with (50, 50, 60, 60) gives the
    // latter, not a rectangle reaching back to the origin.
    if (Empty1) *ADst = *ASrc2;
    else if (Empty2) *ADst = *ASrc1;
    else
        *ADst = TRect(std::min(ASrc1->Left, ASrc2->Left), std::min(ASrc1->Top, ASrc2->Top),
                      std::max(ASrc1->Right, ASrc2->Right), std::max(ASrc1->Bottom, ASrc2->Bottom));
    return true;
}

bool PtInRect(const TRect* ARect, TPoint APoint) { return ARect && ARect->Contains(APoint); }

bool IsRectEmpty(const TRect* ARect) { return !ARect || ARect->IsEmpty(); }

bool OffsetRect(TRect* ARect, int ADX, int ADY) {
    if (!ARect) return false;
    // Adds in 64 bits and keeps the low 32, since int overflow is undefined: 2147483647 + 1
    // becomes -2147483648.
    auto Wrap = [](std::int64_t V) { return int(std::int32_t(std::uint32_t(std::uint64_t(V) & 0xFFFFFFFFu))); };
    ARect->Left = Wrap(std::int64_t(ARect->Left) + ADX);
    ARect->Right = Wrap(std::int64_t(ARect->Right) + ADX);
    ARect->Top = Wrap(std::int64_t(ARect->Top) + ADY);
    ARect->Bottom = Wrap(std::int64_t(ARect->Bottom) + ADY);
    return true;
}

int MulDiv(int ANumber, int ANumerator, int ADenominator) {
    if (ADenominator == 0) return -1;
    const std::int64_t Product = std::int64_t(ANumber) * ANumerator;
    const std::int64_t Divisor = ADenominator;
    // Division truncates towards zero, so -7 * 1 / 2 gives -3, remainder -1, and rounding makes it
    // -4. The direction comes from the operands' signs because the quotient may be 0, as in -1 * 1
    // / 2.
    std::int64_t Quotient = Product / Divisor;
    const std::int64_t Remainder = Product % Divisor;
    // Halves round away from zero.
    if (2 * std::llabs(Remainder) >= std::llabs(Divisor)) Quotient += ((Product < 0) != (Divisor < 0)) ? -1 : 1;
    // Checked after rounding, which can itself pass the limit. A -1 can also be a genuine result,
    // so callers cannot tell the two apart.
    if (Quotient > INT_MAX || Quotient < INT_MIN) return -1;
    return int(Quotient);
}

void Sleep(DWORD AMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds)); }

std::string GetEnvironmentVariable(const std::string& AName) {
    const char* Value = std::getenv(AName.c_str());
    return Value ? std::string(Value) : std::string();
}

bool SetEnvironmentVariable(const std::string& AName, const std::string& AValue) {
    // An empty AValue is stored, not removed, though GetEnvironmentVariable then reads it like an
    // absent one.
    if (AName.empty() || AName.find('=') != std::string::npos) return false;
    return ::setenv(AName.c_str(), AValue.c_str(), 1) == 0;
}

bool FileExists(const std::string& APath) { return vcl::FileExists(APath); }

bool DeleteFile(const std::string& APath) { return vcl::DeleteFile(APath); }

std::string GetTempPath() {
    std::string Temp = GetEnvironmentVariable("TEMP");
    if (Temp.empty()) {
        std::error_code Error;
        // The error_code overload reports failure without throwing, letting the fallback run.
        Temp = std::filesystem::temp_directory_path(Error).string();
        if (Error || Temp.empty()) Temp = "/tmp";
    }
    return vcl::IncludeTrailingPathDelimiter(Temp);
}

}  // namespace winapi
