// What must hold after every step of a soak run:
//
// 1. The panel's list holds exactly the living objects that registered (or that the
//    host added) and never left, each once: no freed object, no duplicate, none lost
//    (an ownership move is not leaving).
// 2. Selection, handles and frame agree: with no mouse button held (a Ctrl press
//    selects, its release shows the frame), an object on its first parent that is
//    selected, visible and not display-only shows its frame (at its bounds, where
//    the object lies in its shown parent's client area and so is painted) and, there,
//    the handles its grab mode allows (none when move-only); an unselected one shows no
//    frame. The panel's selection frame exists only during its rectangle drag.
// 3. No confinement, capture or frame survives the end of a drag: with no mouse
//    button held, the pointer is free, no control has the capture, the screen
//    cursor is the default one, the panel has no drag and no frame, and no object
//    is in a mouse operation.
// 4. The zoom is in range (20 to 1500 %) and every listed object has the panel's zoom.
// 5. Exports leave no file behind, and a failed call leaves the caller's bitmap
//    untouched (checked by the export operations themselves).
// 6. After a z-order operation that no host handler disturbed, the stacking follows
//    the list (checked by the z-order operations themselves).
#include <sstream>
#include <typeinfo>

#include "SoakWorld.h"
#include "components/dzDesignStream.h"
#include "vcl/ExtCtrls.h"
#include "winapi/WinApi.h"

namespace soak {

namespace {

std::string Describe(const TdzBaseDragResize* AObject) {
    std::ostringstream S;
    S << AObject->Name() << " (" << AObject->Left() << "," << AObject->Top() << " " << AObject->Width() << "x"
      << AObject->Height() << ")";
    return S.str();
}

std::string CheckList(TWorld& W) {
    if (!W.Panel()) return W.Enrolled().empty() ? "" : "objects enrolled without a panel";
    TdzCtrlList* List = W.Panel()->CtrlList();
    std::unordered_set<const TdzBaseDragResize*> Seen;
    for (int I = 0; I < List->Count(); ++I) {
        TdzBaseDragResize* O = List->Items(I);
        if (!W.IsLive(O)) return "list entry " + std::to_string(I) + " is not a living object";
        if (!Seen.insert(O).second) return "list holds " + O->Name() + " twice";
        if (!W.Enrolled().count(O)) return "list holds " + O->Name() + ", which never registered or has left";
    }
    for (const TdzBaseDragResize* O : W.Enrolled())
        if (!Seen.count(O)) return "list lost " + Describe(O);
    return "";
}

// The grab indexes a mode shows: corners, the two side ones, the top and bottom ones, or all.
bool HandleShown(const TdzBaseDragResize* O, int I) {
    if (O->GrabCornerOnly()) return I % 2 == 0;
    if (O->GrabHorzOnly()) return I == 3 || I == 7;
    if (O->GrabVertOnly()) return I == 1 || I == 5;
    return true;
}

std::string CheckSelectionDisplay(TWorld& W) {
    for (TdzBaseDragResize* O : W.LiveObjects()) {
        if (!O->Parent() || O->Parent() != W.FirstParent(O)) continue;
        TdzBaseRubberBand* Band = O->RubberBand();
        if (!Band) {
            if (O->GrabHandle(0)) continue;
            // Frame and handles drawn by the panel's selection layer: the same rules.
            if (!O->Selected()) {
                if (O->RubberBandShown()) return Describe(O) + " is not selected but shows its frame";
                continue;
            }
            if (!O->Visible() || O->DispOnly() || W.ButtonHeld()) continue;
            if (!O->RubberBandShown()) return Describe(O) + " is selected but shows no frame";
            for (int I = 0; I < 8; ++I) {
                const bool Expected = !O->MoveOnly() && HandleShown(O, I);
                if (O->GrabHandleShown(I) != Expected)
                    return Describe(O) + ": drawn handle " + std::to_string(I) + (Expected ? " hidden" : " shown");
            }
            continue;
        }
        if (!O->Selected()) {
            if (Band->Visible()) return Describe(O) + " is not selected but shows its frame";
            continue;
        }
        // A Ctrl press selects without showing the frame; its release shows it.
        if (!O->Visible() || O->DispOnly() || W.ButtonHeld()) continue;
        if (!Band->Visible()) return Describe(O) + " is selected but shows no frame";
        // Scrolling moves the frame along with its object after the object has placed
        // it; the object's next paint places it again. An object outside its parent's
        // client area is not painted, so its frame may stay where scrolling put it.
        const vcl::TRect Client = O->Parent()->ClientRect();
        vcl::TRect Common;
        const vcl::TRect Bounds = O->BoundsRect();
        const bool OnScreen = O->Parent()->IsVisibleOnScreen() && winapi::IntersectRect(&Common, &Client, &Bounds);
        if (OnScreen && Band->BoundsRect() != O->BoundsRect()) return Describe(O) + ": its frame is not at its bounds";
        // Ending move-only shows every handle until the next paint sorts them out.
        if (!OnScreen) continue;
        for (int I = 0; I < 8; ++I) {
            const TdzBaseGrabHandle* H = O->GrabHandle(I);
            if (!H) continue;
            const bool Expected = !O->MoveOnly() && HandleShown(O, I);
            if (H->Visible() != Expected)
                return Describe(O) + ": handle " + std::to_string(I) + (Expected ? " hidden" : " shown");
        }
    }
    if (TSoakPanel* P = W.Panel()) {
        int Frames = 0;
        for (int I = 0; I < P->ControlCount(); ++I)
            if (typeid(*P->Controls(I)) == typeid(vcl::TShape)) ++Frames;
        if (Frames > 1) return std::to_string(Frames) + " selection frames on the panel";
        if (Frames == 1 && !P->DragFlag()) return "a selection frame without a drag";
        if (P->RubberShape() && !P->DragFlag()) return "the panel keeps a frame without a drag";
    }
    return "";
}

std::string CheckDragEnded(TWorld& W) {
    if (W.ButtonHeld()) return "";
    vcl::TRect Clip, Screen;
    winapi::GetClipCursor(&Clip);
    winapi::ClipCursor(nullptr);
    winapi::GetClipCursor(&Screen);
    if (Clip != Screen) {
        std::ostringstream S;
        S << "the pointer stays confined to (" << Clip.Left << "," << Clip.Top << ")-(" << Clip.Right << ","
          << Clip.Bottom << ")";
        return S.str();
    }
    if (vcl::GetCaptureControl()) return "the capture stays with " + vcl::GetCaptureControl()->Name();
    if (vcl::Screen->Cursor() != vcl::crDefault) return "the screen cursor stays " + std::to_string(vcl::Screen->Cursor());
    if (TSoakPanel* P = W.Panel()) {
        if (P->DragFlag()) return "the panel's drag outlives the release";
        if (P->RubberShape()) return "the panel's frame outlives the release";
    }
    for (TdzBaseDragResize* O : W.LiveObjects())
        if (OperatingOf(O)) return Describe(O) + " stays in a mouse operation";
    return "";
}

std::string CheckZoom(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return "";
    const int Z = P->ZoomValue();
    if (Z < 20 || Z > 1500) return "zoom out of range: " + std::to_string(Z);
    for (TdzBaseDragResize* O : *P->CtrlList())
        if (ZoomOf(O) != Z)
            return Describe(O) + " has zoom " + std::to_string(ZoomOf(O)) + ", the panel " + std::to_string(Z);
    return "";
}

// The design as it stands saves to a text that reads back: no operation leaves an object
// whose filed properties a reader refuses (a negative size at 100 %, say).
std::string CheckDesignText(TWorld& W) {
    static const bool Registered = [] {
        RegisterDesignClass<TSoakObject>("SoakObject");
        RegisterDesignClass<TSoakLine>("SoakLine");
        return true;
    }();
    (void)Registered;
    TSoakPanel* P = W.Panel();
    if (!P) return "";
    const std::string Text = DesignToText(P);
    try {
        DesignFromText(nullptr, Text);
    } catch (const EdzDesignError& E) {
        return "the design saved does not read back: " + E.Message();
    }
    return "";
}

}  // namespace

std::string CheckInvariants(TWorld& AWorld) {
    for (auto Check : {CheckList, CheckSelectionDisplay, CheckDragEnded, CheckZoom, CheckDesignText}) {
        std::string Fault = Check(AWorld);
        if (!Fault.empty()) return Fault;
    }
    return "";
}

}  // namespace soak
