// The random operations of a soak step: mouse gestures and keys through real Qt
// events, every public operation of the panel, property changes, creation, freeing,
// re-parenting and ownership moves, and host handlers that free objects meanwhile.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "SoakWorld.h"
#include "common/QtInput.h"
#include "vcl/ExtCtrls.h"
#include "winapi/WinApi.h"

namespace soak {

namespace {

// Create does nothing once this many objects live. It is drawn more often than the operations that
// free or delete, so without the limit the population would tend to grow through a run.
constexpr int MaxObjects = 28;
// Exports of larger selections are skipped: they only cost time and memory.
constexpr std::int64_t MaxExportPixels = 1500000;

std::string Str(int A) { return std::to_string(A); }

// Gives "+Ctrl+Shift" for both keys and an empty string for none, so it can be appended to a log
// text as it is.
std::string ShiftName(vcl::TShiftState S) {
    std::string N;
    if (S.Contains(vcl::ssCtrl)) N += "+Ctrl";
    if (S.Contains(vcl::ssShift)) N += "+Shift";
    return N;
}

// The two keys are drawn independently: neither is held in 56 % of the draws (0.7 x 0.8), both in
// 6 % (0.3 x 0.2).
vcl::TShiftState RandomShift(TWorld& W) {
    vcl::TShiftState S;
    if (W.Chance(0.3)) S << vcl::ssCtrl;
    if (W.Chance(0.2)) S << vcl::ssShift;
    return S;
}

// Where a gesture starts: inside an object, on one of its handles, near its edge, or
// anywhere on the surface (a little outside it too).
vcl::TPoint RandomPoint(TWorld& W, vcl::TWinControl* ASurface) {
    std::vector<TdzBaseDragResize*> Here;
    for (TdzBaseDragResize* O : W.LiveObjects())
        if (O->Parent() == ASurface) Here.push_back(O);
    // Kinds 0 to 3 aim inside an object, 4 to 6 at a handle, 7 at an edge, 8 and 9 anywhere. With
    // no object on the surface every kind ends at the last line.
    const int Kind = W.Int(0, 9);
    if (!Here.empty() && Kind < 4) {
        TdzBaseDragResize* O = W.Pick(Here);
        // The lower limit keeps the range for W.Int from being empty: a width of 0 becomes 1 and
        // gives offset 0. The upper one keeps the point within 4000 pixels of the corner when zoom
        // has made the object huge.
        const int Wd = std::max(1, std::min(O->Width(), 4000)), Ht = std::max(1, std::min(O->Height(), 4000));
        return {O->Left() + W.Int(0, Wd - 1), O->Top() + W.Int(0, Ht - 1)};
    }
    if (!Here.empty() && Kind < 7) {
        TdzBaseDragResize* O = W.Pick(Here);
        // An object may have no handle control at this index. The code then falls through to the
        // next test, which these kinds also pass, and aims near a top right corner instead.
        const TdzBaseGrabHandle* H = O->GrabHandle(W.Int(0, 7));
        if (H) return {H->Left() + W.Int(-2, H->Width() + 2), H->Top() + W.Int(-2, H->Height() + 2)};
    }
    if (!Here.empty() && Kind < 8) {
        TdzBaseDragResize* O = W.Pick(Here);
        return {O->Left() + O->Width() + W.Int(-2, 2), O->Top() + W.Int(-2, 2)};
    }
    return {W.Int(-20, ASurface->Width() + 20), W.Int(-20, ASurface->Height() + 20)};
}

// Without a panel the box is the surface; with one, the box still gets a tenth of the gestures.
vcl::TWinControl* RandomSurface(TWorld& W) {
    if (W.Panel() && W.Chance(0.9)) return W.Panel();
    return W.Box();
}

// ---------------------------------------------------------------------------
// Mouse and keys

void Release(TWorld& W, vcl::TWinControl* ASurface, vcl::TPoint P, vcl::TMouseButton AButton, vcl::TShiftState S) {
    W.Note("  release at " + Str(P.X) + "," + Str(P.Y));
    // The world is told before the event goes out, so handlers run by it already find the button
    // up. Nothing touches ASurface afterwards, because such a handler may free it.
    W.Released(AButton);
    dztest::MouseRelease(ASurface, P.X, P.Y, AButton, S);
}

void Gesture(TWorld& W) {
    // A press held over from a lost release finishes on its own surface.
    vcl::TWinControl* Surface = W.ButtonHeld() && W.HeldOn ? W.HeldOn : RandomSurface(W);
    const vcl::TShiftState S = RandomShift(W);
    const vcl::TPoint P = RandomPoint(W, Surface);
    const bool Right = W.Chance(0.08);
    const vcl::TMouseButton B = Right ? vcl::mbRight : vcl::mbLeft;
    W.Note(std::string(Right ? "right" : "left") + " press" + ShiftName(S) + " on " + Surface->Name() + " at " +
           Str(P.X) + "," + Str(P.Y));
    // Recorded before the press, so that HeldOn still being Surface afterwards shows that the
    // surface outlived its handlers. Surface is not dereferenced again without that comparison.
    W.Pressed(Surface, B);
    dztest::MousePress(Surface, P.X, P.Y, B, S);
    if (W.HeldOn != Surface) return;  // the surface went with a handler
    vcl::TPoint Q = P;
    // Up to five moves, each within 40 pixels of the last point and not of the press, so a drag
    // can end as far as 200 pixels away on either axis and well outside the surface.
    for (int I = W.Int(0, 5); I > 0; --I) {
        Q = {Q.X + W.Int(-40, 40), Q.Y + W.Int(-40, 40)};
        W.Note("  move to " + Str(Q.X) + "," + Str(Q.Y));
        dztest::MouseMove(Surface, Q.X, Q.Y, S);
        if (W.HeldOn != Surface) return;
    }
    // The button stays down in the world's books, so the next gesture, double click or hover goes
    // to the same surface, and the checks that need a free button are passed over until a release.
    if (W.Chance(0.06)) {
        W.Note("  (the release is lost)");
        return;
    }
    Release(W, Surface, Q, B, S);
}

void DoubleClick(TWorld& W) {
    vcl::TWinControl* Surface = W.ButtonHeld() && W.HeldOn ? W.HeldOn : RandomSurface(W);
    const vcl::TPoint P = RandomPoint(W, Surface);
    const vcl::TShiftState S = RandomShift(W);
    W.Note("double click" + ShiftName(S) + " on " + Surface->Name() + " at " + Str(P.X) + "," + Str(P.Y));
    W.Pressed(Surface, vcl::mbLeft);
    dztest::MouseDoubleClick(Surface, P.X, P.Y, S);
    // A handler may have freed the surface during the double click; HeldOn then differs and there
    // is no press left to book out.
    if (W.HeldOn == Surface) W.Released(vcl::mbLeft);
}

// Presses and releases nothing itself. After a lost release it moves on the held surface, and so
// carries on the open drag.
void Hover(TWorld& W) {
    vcl::TWinControl* Surface = W.ButtonHeld() && W.HeldOn ? W.HeldOn : RandomSurface(W);
    const vcl::TPoint P = RandomPoint(W, Surface);
    W.Note("hover on " + Surface->Name() + " at " + Str(P.X) + "," + Str(P.Y));
    dztest::MouseMove(Surface, P.X, P.Y);
}

void Key(TWorld& W) {
    if (!W.Panel()) return;
    static const std::vector<vcl::WORD> Keys = {vcl::VK_LEFT, vcl::VK_RIGHT, vcl::VK_UP, vcl::VK_DOWN, vcl::VK_ESCAPE};
    const vcl::WORD K = W.Pick(Keys);
    const vcl::TShiftState S = W.Chance(0.4) ? vcl::TShiftState{vcl::ssShift} : vcl::TShiftState{};
    W.Note("key " + Str(K) + ShiftName(S));
    // The press alone, then the release only if the panel lived through it.
    TSoakPanel* P = W.Panel();
    dztest::KeyDown(P, K, S);
    if (W.Panel() == P) dztest::KeyUp(P, K, S);
}

// ---------------------------------------------------------------------------
// Objects: creation, freeing, parents, owners, the list

void Create(TWorld& W) {
    if (int(W.LiveObjects().size()) >= MaxObjects) return;
    // Counts on for the whole process and is shared by lines and objects, so the names run L1, O2,
    // O3 and no number in the log stands for two objects.
    static int Serial = 0;
    const bool Line = W.Chance(0.35);
    vcl::TComponent* Owner = nullptr;
    // 0 gives the form, 1 the panel if there is one, and 2 nobody. Kind 1 without a panel also
    // leaves the object without an owner.
    const int OwnerKind = W.Int(0, 2);
    if (OwnerKind == 0) Owner = W.Form();
    if (OwnerKind == 1 && W.Panel()) Owner = W.Panel();
    vcl::TWinControl* Parent = W.Panel() && W.Chance(0.92) ? static_cast<vcl::TWinControl*>(W.Panel()) : W.Box();
    // The two new expressions have different pointer types, so one is cast to the common base for
    // the conditional to compile.
    TdzBaseDragResize* O = Line ? static_cast<TdzBaseDragResize*>(new TSoakLine(Owner)) : new TSoakObject(Owner);
    O->SetName((Line ? "L" : "O") + Str(++Serial));
    O->SetBounds(W.Int(-10, 560), W.Int(-10, 400), W.Int(1, 160), W.Int(1, 120));
    W.Note("create " + O->Name() + " on " + Parent->Name() + " owned by " + (Owner ? Owner->Name() : "nobody") +
           " at " + Str(O->Left()) + "," + Str(O->Top()) + " " + Str(O->Width()) + "x" + Str(O->Height()));
    // Noted before SetParent, so the first parent is known whatever the parenting sets off.
    // CheckSelectionDisplay looks just at objects that are still on it.
    W.NoteFirstParent(O, Parent);
    O->SetParent(Parent);
    if (W.Chance(0.7)) {
        W.Note("  process messages");
        vcl::Application->ProcessMessages();
    }
}

void ProcessMessages(TWorld& W) {
    W.Note("process messages");
    vcl::Application->ProcessMessages();
}

void FreeObject(TWorld& W) {
    TdzBaseDragResize* O = W.RandomLive();
    if (!O) return;
    W.Note("free " + O->Name());
    vcl::Free(O);
}

void Reparent(TWorld& W) {
    TdzBaseDragResize* O = W.RandomLive();
    if (!O) return;
    // Swaps between panel and box: an object on the panel goes to the box, others go to the panel.
    // Without a panel the target is the box, even for an object already there.
    vcl::TWinControl* To = (O->Parent() == W.Panel() || !W.Panel()) ? static_cast<vcl::TWinControl*>(W.Box())
                                                                     : static_cast<vcl::TWinControl*>(W.Panel());
    W.Note("reparent " + O->Name() + " to " + To->Name());
    O->SetParent(To);
}

// Enrolled is left alone in all three cases, because a change of owner must not take an object out
// of the panel's list; CheckList would report it as lost.
void MoveOwnership(TWorld& W) {
    TdzBaseDragResize* O = W.RandomLive();
    if (!O) return;
    const int Kind = W.Int(0, 2);
    if (Kind == 0) {
        W.Note("form takes ownership of " + O->Name());
        W.Form()->InsertComponent(O);
    } else if (Kind == 1 && W.Panel()) {
        W.Note("panel takes ownership of " + O->Name());
        W.Panel()->InsertComponent(O);
    } else if (O->Owner()) {
        W.Note(O->Owner()->Name() + " lets go of " + O->Name());
        O->Owner()->RemoveComponent(O);
    }
}

// Enrolled is the model that CheckList compares with the real list, so a direct edit of the list
// has to be repeated there in the same step.
void ListEdit(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    const int Kind = W.Int(0, 2);
    if (Kind == 0) {
        TdzBaseDragResize* O = W.RandomListed();
        if (!O) return;
        W.Note("extract " + O->Name() + " from the list");
        P->CtrlList()->Extract(O);
        // Without this the next CheckList would report the extracted object as lost.
        W.Enrolled().erase(O);
    } else if (Kind == 1) {
        // The host adds an object itself (only at the base scale: it is not zoomed).
        TdzBaseDragResize* O = W.RandomLive();
        if (!O || P->ZoomValue() != 100 || ZoomOf(O) != 100) return;
        W.Note("host adds " + O->Name() + " to the list");
        P->CtrlList()->Add(O);
        // The object may be listed already. Inserting it again changes nothing here, and CheckList
        // then demands that the list holds it once too.
        W.Enrolled().insert(O);
    } else {
        // A registration brings an object from the base scale to the panel's zoom.
        TdzBaseDragResize* O = W.RandomLive();
        if (!O || ZoomOf(O) != 100) return;
        W.Note("post a registration of " + O->Name());
        // Posted, not sent: the message carries the object's address and is handled when messages
        // next run, so Enrolled is not changed at this point.
        winapi::PostMessage(P->Handle(), DZ_REGISTER_MESSAGE, reinterpret_cast<vcl::WPARAM>(O), 0);
    }
}

void SetProperty(TWorld& W) {
    TdzBaseDragResize* O = W.RandomLive();
    if (!O) return;
    // Drawn ahead of the switch for all cases, including those that set a number or a colour and
    // ignore it.
    const bool B = W.Chance(0.5);
    const std::string On = B ? " on" : " off";
    switch (W.Int(0, 13)) {
        case 0: W.Note(O->Name() + " selected" + On); O->SetSelected(B); break;
        case 1: W.Note(O->Name() + " move-only" + On); O->SetMoveOnly(B); break;
        case 2: W.Note(O->Name() + " display-only" + On); O->SetDispOnly(B); break;
        case 3: W.Note(O->Name() + " mouse-through" + On); O->SetMousethrough(B); break;
        case 4: W.Note(O->Name() + " visible" + On); O->SetVisible(B); break;
        case 5: W.Note(O->Name() + " corner handles only" + On); O->SetGrabCornerOnly(B); break;
        case 6: W.Note(O->Name() + " side handles only" + On); O->SetGrabHorzOnly(B); break;
        case 7: W.Note(O->Name() + " top and bottom handles only" + On); O->SetGrabVertOnly(B); break;
        case 8: {
            const int Size = W.Int(2, 14);
            W.Note(O->Name() + " handle size " + Str(Size));
            O->SetGrabHandleSize(Size);
            break;
        }
        case 9: W.Note(O->Name() + " anti-aliasing" + On); O->SetAntiAliasing(B); break;
        case 10: W.Note(O->Name() + " inverse display" + On); O->SetInverseDisp(B); break;
        case 11: {
            // Sizes down to -30 are meant, to see what the object makes of them. The values are
            // drawn into variables first so that the note and the call get the same numbers.
            const int L = W.Int(-50, 600), T = W.Int(-50, 440), Wd = W.Int(-30, 200), Ht = W.Int(-30, 160);
            W.Note(O->Name() + " bounds " + Str(L) + "," + Str(T) + " " + Str(Wd) + "x" + Str(Ht));
            O->SetBounds(L, T, Wd, Ht);
            break;
        }
        case 12:
            // The pen belongs to lines; for another kind of object this case changes nothing and
            // writes no note.
            if (auto* Line = dynamic_cast<TdzGPResizeLine*>(O)) {
                const int Pen = W.Int(0, 12);
                W.Note(O->Name() + " pen width " + Str(Pen));
                Line->SetPenWidth(Pen);
            }
            break;
        case 13: W.Note(O->Name() + " grab colour"); O->SetGrabBrushColor(vcl::TColor(W.Int(0, 0xFFFFFF))); break;
    }
}

// A host handler on an object that frees objects while the object handles the mouse.
void SetHostHandler(TWorld& W) {
    TdzBaseDragResize* O = W.RandomLive();
    if (!O) return;
    const int Kind = W.Int(0, 3);
    // The handler stays on the object long after this function has returned, so it captures no
    // reference to W and fetches the world through World() when it runs.
    auto FreeSome = [](const char* AWhere) {
        TWorld& Wd = World();
        if (!Wd.Chance(0.5)) return;
        // Set before a victim is sought, so it also marks the case where none is found. ZOrder
        // clears the flag and skips its stacking check when it finds it set.
        Wd.Disturbed = true;
        // Nothing excludes the object whose handler is running, so an object can be freed in the
        // middle of its own mouse handling.
        TdzBaseDragResize* Victim = Wd.RandomLive();
        if (!Victim) return;
        Wd.Note(std::string("  (") + AWhere + " handler frees " + Victim->Name() + ")");
        vcl::Free(Victim);
    };
    switch (Kind) {
        case 0:
            W.Note(O->Name() + " gets a freeing OnMouseDown");
            O->OnMouseDown = [FreeSome](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeSome("OnMouseDown"); };
            break;
        case 1:
            W.Note(O->Name() + " gets a freeing OnMouseMove");
            O->OnMouseMove = [FreeSome](vcl::TObject*, vcl::TShiftState, int, int) { FreeSome("OnMouseMove"); };
            break;
        case 2:
            W.Note(O->Name() + " gets a freeing OnMouseUp");
            O->OnMouseUp = [FreeSome](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeSome("OnMouseUp"); };
            break;
        // The other cases each set one handler and leave the rest, so an object can gather all
        // three over several steps until this case clears them.
        default:
            W.Note(O->Name() + " loses its handlers");
            O->OnMouseDown = nullptr;
            O->OnMouseMove = nullptr;
            O->OnMouseUp = nullptr;
            break;
    }
}

// The panel's own handlers may free the panel.
void SetPanelHandler(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    // Disturbed is not set here: code that goes on using the panel after an event or a message
    // pass compares W.Panel() or HeldOn with its own pointer instead.
    auto FreeIt = [](const char* AWhere) {
        TWorld& Wd = World();
        if (!Wd.Chance(0.15)) return;
        Wd.Note(std::string("  (") + AWhere + " handler frees the panel)");
        Wd.FreePanel();
    };
    switch (W.Int(0, 3)) {
        case 0:
            W.Note("panel gets a freeing OnMouseDown");
            P->OnMouseDown = [FreeIt](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt("panel OnMouseDown"); };
            break;
        case 1:
            W.Note("panel gets a freeing OnMouseUp");
            P->OnMouseUp = [FreeIt](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { FreeIt("panel OnMouseUp"); };
            break;
        case 2:
            W.Note("panel gets a freeing OnKeyDown");
            P->OnKeyDown = [FreeIt](vcl::TObject*, vcl::WORD&, vcl::TShiftState) { FreeIt("panel OnKeyDown"); };
            break;
        default:
            W.Note("panel loses its handlers");
            P->OnMouseDown = nullptr;
            P->OnMouseUp = nullptr;
            P->OnKeyDown = nullptr;
            break;
    }
}

void PanelLife(TWorld& W) {
    const int Kind = W.Int(0, 9);
    // A missing panel is replaced whatever was drawn; otherwise kind 0 makes a new one while the
    // old still stands. Kinds 1 to 3 change visibility, 4 and 5 free the panel, 6 to 9 switch
    // select mode.
    if (!W.Panel() || Kind == 0) {
        W.Note("new panel");
        W.NewPanel();
    } else if (Kind < 4) {
        // A hidden panel is always shown again, while a visible one is hidden in 70 % of the
        // draws. The other 30 % show it a second time.
        const bool Show = !W.Panel()->Visible() || W.Chance(0.3);
        W.Note(Show ? "show the panel" : "hide the panel");
        W.Panel()->SetVisible(Show);
    } else if (Kind < 6) {
        W.Note("free the panel");
        W.FreePanel();
    } else {
        const bool On = W.Chance(0.5);
        W.Note(std::string("select mode ") + (On ? "on" : "off"));
        W.Panel()->SetSelectMode(On);
    }
}

// ---------------------------------------------------------------------------
// The panel's public operations

void Selection(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    switch (W.Int(0, 5)) {
        case 0: W.Note("select all"); P->SelectAllCtrls(); break;
        case 1: W.Note("deselect all"); P->DeSelectAllCtrls(); break;
        case 2: {
            // Reaches two past either end: with 3 entries it draws -2 to 4, where 0 to 2 are real
            // indexes.
            const int I = W.Int(-2, P->CtrlList()->Count() + 1);
            W.Note("item index " + Str(I));
            P->CtrlList()->SetItemIndex(I);
            break;
        }
        // The results of this call and the next are dropped; they are made to see that the panel
        // can work them out in its present state.
        case 3: W.Note("selected rect"); P->SelectedCtrlsRect(); break;
        case 4: W.Note("located range"); P->LocatedCtrlsRange(); break;
        default: {
            const bool On = W.Chance(0.5);
            W.Note(std::string("back image ") + (On ? "on" : "off"));
            P->SetBackImage(On);
            break;
        }
    }
}

void Delete(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    const int Kind = W.Int(0, 9);
    if (Kind == 0) {
        W.Note("delete all");
        P->DeleteAllCtrls();
        return;
    }
    // Kinds 1 to 4 pass -1. The rest draw from -1 to Count, so both ends lie just outside the
    // list.
    const int I = Kind < 5 ? -1 : W.Int(-1, P->CtrlList()->Count());
    W.Note("delete " + Str(I));
    P->DeleteCtrl(I);
}

void Zoom(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    // Values sit on both sides of the limits that CheckZoom applies, such as 19 and 20 or 1500 and
    // 1501. 100 is listed three times because ListEdit adds or registers objects at that scale.
    static const std::vector<int> Values = {-1, 0, 10, 19, 20, 25, 33, 50, 53, 75, 99, 100, 100, 100,
                                            101, 125, 150, 200, 250, 300, 400, 1500, 1501, 5000, -7};
    int Z = W.Pick(Values);
    // Large zooms are rare: the objects grow with them.
    if (Z > 300 && Z <= 1500 && !W.Chance(0.2)) Z = 100;
    W.Note("zoom " + Str(Z));
    P->SetZoomValue(Z);
}

void Arrange(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    if (W.Chance(0.25)) {
        // Zero and negative steps are included, so a cascade may also stack objects in one place
        // or run backwards.
        const int D = W.Int(-20, 40);
        W.Note("cascade " + Str(D));
        P->CascadeSelectedCtrls(D);
        return;
    }
    static const std::vector<vcl::TAlign> Aligns = {vcl::alNone, vcl::alTop, vcl::alBottom, vcl::alLeft,
                                                    vcl::alRight, vcl::alClient, vcl::alCustom};
    const vcl::TAlign A = W.Pick(Aligns);
    // The right-edge pass lets messages run: a host handler may free objects meanwhile.
    if (A == vcl::alRight && W.Chance(0.5)) {
        const int N = W.Int(1, 3);
        W.Note("post " + Str(N) + " host frees");
        for (int I = 0; I < N; ++I) winapi::PostMessage(W.Form()->Handle(), SOAK_FREE_MESSAGE, 0, 0);
    }
    W.Note("align " + Str(int(A)));
    P->AlignSelectedCtrls(A);
}

// The list's objects on the panel, in stacking order.
std::vector<TdzBaseDragResize*> StackedListObjects(TSoakPanel* P) {
    std::vector<TdzBaseDragResize*> Result;
    // Controls come bottom first, so the last one found is the front object, which ZOrder relies
    // on. Other controls and objects outside the list are left out.
    for (int I = 0; I < P->ControlCount(); ++I)
        if (auto* O = dynamic_cast<TdzBaseDragResize*>(P->Controls(I)))
            if (P->CtrlList()->IndexOf(O) >= 0) Result.push_back(O);
    return Result;
}

std::vector<TdzBaseDragResize*> ListObjectsOnPanel(TSoakPanel* P) {
    // Leaves out listed objects whose parent is not the panel, such as those moved to the box.
    // Both functions then give the same objects, and comparing the vectors compares their order
    // alone.
    std::vector<TdzBaseDragResize*> Result;
    for (TdzBaseDragResize* O : *P->CtrlList())
        if (O->Parent() == P) Result.push_back(O);
    return Result;
}

std::string Names(const std::vector<TdzBaseDragResize*>& AObjects) {
    std::string S;
    // Each name is followed by a space, and the error text in ZOrder counts on the last one.
    for (TdzBaseDragResize* O : AObjects) S += O->Name() + " ";
    return S;
}

void ZOrder(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    // Pending registrations would enrol objects during the walk; let them in first,
    // unless the step is one that host handlers disturb.
    vcl::Application->ProcessMessages();
    // A handler run by those messages may have freed or replaced the panel, and P would then point
    // to nothing.
    if (W.Panel() != P) return;
    // Cleared after the messages have run, so that the flag speaks for this operation alone.
    W.Disturbed = false;
    if (W.Chance(0.3)) {
        const int N = W.Int(1, 3);
        W.Note("post " + Str(N) + " host frees");
        for (int I = 0; I < N; ++I) winapi::PostMessage(W.Form()->Handle(), SOAK_FREE_MESSAGE, 0, 0);
    }
    const int Count = P->CtrlList()->Count();
    const int Kind = W.Int(0, 3);
    TdzBaseDragResize* Target = nullptr;
    // Whether a SetZOrderCtrl call moves anything (and so restacks every object).
    auto Moves = [Count](int AFrom, int ATo) {
        if (AFrom < 0 || AFrom >= Count || ATo < -1 || ATo >= Count) return false;
        return AFrom != (ATo == -1 ? Count - 1 : ATo);
    };
    bool Restacks = false;
    if (Kind == 0) {
        const int I = W.Int(-1, Count);
        W.Note("bring to front " + Str(I));
        // Fetched before the call, which changes the indexes. An index of -1 or Count leaves
        // Target null, and the stacking is then not checked.
        if (I >= 0 && I < Count) Target = P->CtrlList()->Items(I);
        P->BringToFrontCtrl(I);
    } else if (Kind == 1) {
        const int I = W.Int(-1, Count);
        W.Note("send to back " + Str(I));
        if (I >= 0 && I < Count) Target = P->CtrlList()->Items(I);
        P->SendToBackCtrl(I);
    } else if (Kind == 2) {
        const int From = W.Int(-1, Count), To = W.Int(-2, Count);
        W.Note("z-order " + Str(From) + " to " + Str(To));
        Restacks = Moves(From, To);
        P->SetZOrderCtrl(From, To);
    } else {
        // One draw in ten may pick an object that is not in the list. With no object at all the
        // call is still made, with a null pointer.
        TdzBaseDragResize* O = W.Chance(0.9) ? W.RandomListed() : W.RandomLive();
        const int To = W.Int(-2, Count);
        W.Note("z-order " + (O ? O->Name() : std::string("nil")) + " to " + Str(To));
        // Worked out before the call, as IndexOf would give the new place afterwards.
        Restacks = O && Moves(P->CtrlList()->IndexOf(O), To);
        P->SetZOrderCtrl(O, To);
    }
    if (W.Disturbed || W.Panel() != P) return;
    // Undisturbed: the stacking follows the list.
    const std::vector<TdzBaseDragResize*> Stacked = StackedListObjects(P), Listed = ListObjectsOnPanel(P);
    bool Agrees = true;
    // A z-order move that restacks must leave the whole order equal to the list. Front and back
    // calls promise less: just the target is checked, at the end for front and at the start for
    // back.
    if (Kind >= 2) {
        Agrees = !Restacks || Stacked == Listed;
    } else if (Target && W.IsLive(Target) && Target->Parent() == P && !Listed.empty()) {
        Agrees = Kind == 0 ? (Stacked.back() == Target && Listed.back() == Target)
                           : (Stacked.front() == Target && Listed.front() == Target);
    }
    if (!Agrees) throw std::runtime_error("stacking " + Names(Stacked) + "does not follow the list " + Names(Listed));
}

bool DirectoryEmpty(const std::string& ADir) {
    return std::filesystem::is_empty(std::filesystem::path(ADir));
}

void Export(TWorld& W) {
    TSoakPanel* P = W.Panel();
    if (!P) return;
    // Taken before the export, as the size that the result is measured against.
    const vcl::TRect S = P->SelectedCtrlsRect();
    // Widened to 64 bits before subtracting, since large zooms make large rectangles: 100000 x
    // 50000 would overflow an int. An empty selection is not skipped, so that the export meets
    // that case too.
    const std::int64_t Wd = std::int64_t(S.Right) - S.Left, Ht = std::int64_t(S.Bottom) - S.Top;
    if (Wd > 0 && Ht > 0 && Wd * Ht > MaxExportPixels) return;
    if (W.Chance(0.4)) {
        W.Note("export to an image object");
        // The caller owns the returned image, so it is held here and freed on the throwing paths
        // as well. An image in a failed state is accepted; a null pointer is not.
        std::unique_ptr<gdiplus::TGPBitmap> Picture(P->GPBitmapFromSelectedCtrls());
        if (!Picture) throw std::runtime_error("the export returned no image object");
        if (Picture->GetLastStatus() == gdiplus::Ok &&
            (std::int64_t(Picture->GetWidth()) != Wd || std::int64_t(Picture->GetHeight()) != Ht))
            throw std::runtime_error("the exported image is not the selection's size");
        return;
    }
    W.Note("export to a bitmap");
    // A small bitmap with one marked pixel in its second row: after a failed export, a changed
    // size or a changed pixel shows that the target was touched.
    vcl::TBitmap Target(3, 2);
    Target.SetPixelFormat(vcl::pf32bit);
    *static_cast<std::uint32_t*>(Target.ScanLine(1)) = 0x12345678u;
    bool Failed = false;
    try {
        P->BitmapFromSelectedCtrls(&Target);
    } catch (const vcl::Exception& E) {
        Failed = true;
        W.Note("  failed: " + E.Message());
    }
    // Stands after the try block so that it covers the failed export as well as the successful
    // one.
    if (!DirectoryEmpty(W.TempDir())) throw std::runtime_error("the export left a file in " + W.TempDir());
    if (Failed) {
        if (Target.Width() != 3 || Target.Height() != 2 ||
            *static_cast<const std::uint32_t*>(static_cast<const vcl::TBitmap&>(Target).ScanLine(1)) != 0x12345678u)
            throw std::runtime_error("a failed export changed the caller's bitmap");
    } else if (Target.Width() != Wd || Target.Height() != Ht) {
        throw std::runtime_error("the exported bitmap is " + Str(Target.Width()) + "x" + Str(Target.Height()) +
                                 ", the selection " + std::to_string(Wd) + "x" + std::to_string(Ht));
    }
}

// Weight is relative to the sum over the table, not a percentage.
struct TOperation {
    int Weight;
    void (*Run)(TWorld&);
};

const std::vector<TOperation>& Operations() {
    // The weights add up to 108, so a gesture comes in 30 of 108 steps, about 28 %. RandomStep
    // sums them afresh, so an entry can be added or changed without touching anything else.
    static const std::vector<TOperation> Ops = {
        {30, Gesture},     {3, DoubleClick},  {6, Hover},          {8, Key},        {10, Create},
        {4, ProcessMessages}, {3, FreeObject}, {2, Reparent},      {2, MoveOwnership}, {2, ListEdit},
        {12, SetProperty}, {2, SetHostHandler}, {1, SetPanelHandler}, {1, PanelLife}, {5, Selection},
        {2, Delete},       {4, Zoom},         {4, Arrange},        {5, ZOrder},     {2, Export},
    };
    return Ops;
}

}  // namespace

void RandomStep(TWorld& AWorld) {
    int Total = 0;
    for (const TOperation& Op : Operations()) Total += Op.Weight;
    // R runs from 0 to 107 and each passed entry takes its weight off. 31 is too large for
    // Gesture's 30, leaves 1, and 1 is below 3, so DoubleClick runs. Since R is below the total,
    // some entry is always reached.
    int R = AWorld.Int(0, Total - 1);
    for (const TOperation& Op : Operations()) {
        if (R < Op.Weight) {
            Op.Run(AWorld);
            break;
        }
        R -= Op.Weight;
    }
    // Paints and posted messages run between steps, as in a program's message loop.
    vcl::Application->ProcessMessages();
    // Read after the messages have run, so the trace shows the state the step leaves behind. A
    // capturing control without a name is shown by its type, and "-" means no capture.
    if (AWorld.Trace) {
        vcl::TRect Clip;
        winapi::GetClipCursor(&Clip);
        vcl::TControl* Capture = vcl::GetCaptureControl();
        std::string Operating;
        for (TdzBaseDragResize* O : AWorld.LiveObjects())
            if (OperatingOf(O)) Operating += " " + O->Name();
        std::fprintf(stderr, "    [clip %d,%d-%d,%d capture %s operating%s]\n", Clip.Left, Clip.Top, Clip.Right,
                     Clip.Bottom, Capture ? (Capture->Name().empty() ? typeid(*Capture).name() : Capture->Name().c_str()) : "-",
                     Operating.c_str());
    }
}

}  // namespace soak
