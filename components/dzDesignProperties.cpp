// The properties the component set's own objects file, and the filer's typed calls.
#include <climits>
#include <cstdint>

#include "components/dzBaseDragResize.h"
#include "components/dzDesignStream.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Int32.h"

// With the whole of int as its range, the reader's check still refuses a number that an int cannot
// hold.
void TdzPropertyFiler::Property(const char* AName, int& AValue) { Property(AName, AValue, INT_MIN, INT_MAX); }

void TdzPropertyFiler::Property(const char* AName, int& AValue, int AMin, int AMax) {
    // The value goes on as an untyped pointer and is cast back by its kind, so the kind named here
    // must match the type of AValue.
    FileProperty({AName, pkInteger, AMin, AMax, {}}, &AValue);
}

void TdzPropertyFiler::Property(const char* AName, bool& AValue) { FileProperty({AName, pkBoolean, 0, 0, {}}, &AValue); }

void TdzPropertyFiler::Property(const char* AName, double& AValue) { FileProperty({AName, pkNumber, 0, 0, {}}, &AValue); }

void TdzPropertyFiler::Property(const char* AName, std::string& AValue) {
    FileProperty({AName, pkText, 0, 0, {}}, &AValue);
}

void TdzPropertyFiler::ColorProperty(const char* AName, vcl::TColor& AValue) {
    FileProperty({AName, pkColor, 0, 0, {}}, &AValue);
}

void TdzPropertyFiler::ChoiceProperty(const char* AName, int& AValue, std::initializer_list<const char*> AChoices) {
    // The value is an index into AChoices while the text holds the word itself; two choices give
    // the range 0 to 1.
    FileProperty({AName, pkChoice, 0, (long long)AChoices.size() - 1, AChoices}, &AValue);
}

// Serves both directions: each local starts with the current value, the filer writes it out or
// overwrites it, and the setters run only when reading. A property the text leaves out therefore
// keeps its value. The names must not depend on the object's state, since a class is described
// once, from a sample object.
void TdzBaseDragResize::DefineProperties(TdzPropertyFiler& AFiler) {
    const TdzDesignLimits Limits = DesignLimits();
    // The geometry at 100 %: what zooming never changes.
    const vcl::TRect Base = BaseBoundsRect();
    int L = Base.Left, T = Base.Top, W = FBaseWidth, H = FBaseHeight;
    // A resize past the opposite edge leaves a negative size until the next paint
    // mirrors it back; the design holds the rectangle that mirroring gives, so that what
    // is saved meanwhile reads back.
    if (!AFiler.Reading()) {
        if (W < 0) {
            // Left 100 with width -30 becomes left 70 with width 30. The sum is taken in 64 bits
            // because it may not fit an int.
            L = vcl::Clamp32(std::int64_t(L) + W);
            // INT_MIN has no positive counterpart in an int, so the largest int stands in for it.
            W = W == INT_MIN ? INT_MAX : -W;
        }
        if (H < 0) {
            T = vcl::Clamp32(std::int64_t(T) + H);
            H = H == INT_MIN ? INT_MAX : -H;
        }
    }
    AFiler.Property("Left", L, -Limits.MaxCoordinate, Limits.MaxCoordinate);
    AFiler.Property("Top", T, -Limits.MaxCoordinate, Limits.MaxCoordinate);
    AFiler.Property("Width", W, 0, Limits.MaxExtent);
    AFiler.Property("Height", H, 0, Limits.MaxExtent);
    // Set as one rectangle, so a text that gives only Width keeps the other three.
    if (AFiler.Reading()) SetBaseBoundsRect(vcl::Bounds(L, T, W, H));

    std::string N = Name();
    AFiler.Property("Name", N);
    if (AFiler.Reading()) SetName(N);
    bool V = Visible();
    AFiler.Property("Visible", V);
    if (AFiler.Reading()) SetVisible(V);
    bool Move = FMoveOnly, Disp = FDispOnly, Lock = FLocked;
    AFiler.Property("MoveOnly", Move);
    AFiler.Property("DispOnly", Disp);
    AFiler.Property("Locked", Lock);
    if (AFiler.Reading()) {
        SetMoveOnly(Move);
        SetDispOnly(Disp);
        SetLocked(Lock);
    }

    // All five are fetched and filed before the first setter runs, so no setter can alter what is
    // filed for another.
    bool Corner = GrabCornerOnly(), Horz = GrabHorzOnly(), Vert = GrabVertOnly();
    AFiler.Property("GrabCornerOnly", Corner);
    AFiler.Property("GrabHorzOnly", Horz);
    AFiler.Property("GrabVertOnly", Vert);
    int Size = GrabHandleSize();
    AFiler.Property("GrabHandleSize", Size, 1, 1000);
    vcl::TColor Brush = GrabBrushColor();
    AFiler.ColorProperty("GrabBrushColor", Brush);
    if (AFiler.Reading()) {
        SetGrabCornerOnly(Corner);
        SetGrabHorzOnly(Horz);
        SetGrabVertOnly(Vert);
        SetGrabHandleSize(Size);
        SetGrabBrushColor(Brush);
    }
}

void TdzGPResizeLine::DefineProperties(TdzPropertyFiler& AFiler) {
    TdzBaseDragResize::DefineProperties(AFiler);
    vcl::TColor Color = FPenColor;
    int Width = FPenWidth;
    AFiler.ColorProperty("PenColor", Color);
    AFiler.Property("PenWidth", Width, 1, 10000);
    // The direction shows only while the drawing follows the flips (InverseDisp): one
    // flip turns the line from falling to rising.
    const bool Rising = InverseDisp() && InverseHolz() != InverseVert();
    // Flips that differ give 1, "up"; equal flips, or InverseDisp off, give 0, "down".
    int Direction = Rising ? 1 : 0;
    AFiler.ChoiceProperty("Direction", Direction, {"down", "up"});
    if (AFiler.Reading()) {
        SetPenColor(Color);
        SetPenWidth(Width);
        // Flips change only when the direction does: a line flipped both ways and read as "down"
        // keeps both flips.
        if ((Direction == 1) != Rising) {
            if (Direction == 1) {
                SetInverseDisp(true);
                SetInverseFlips(true, false);
            } else {
                // Reached only from a rising line, so InverseDisp is on already and clearing the
                // flips is enough.
                SetInverseFlips(false, false);
            }
        }
    }
}
