// The designer's property editing: the panel docked right of the surface, and a
// double-clicked box's label edited in place.
#include "BoxObject.h"
#include "DesignerForm.h"
#include "winapi/WinApi.h"

void TDesignerForm::BuildPropertyEditing() {
    FPropertyPanel = new TPropertyPanel(this, FSurface, FHistory);
    FPropertyPanel->SetParent(this);
    FPropertyPanel->SetAlign(vcl::alRight);
    FPropertyPanel->OnMessage = [this](const std::string& AText) { ShowMessageText(AText); };
    FPropertyPanel->OnEditDone = [this] {
        FocusSurface();
        RequestStatus();
    };
    // On the scroll box, above the surface: the field scrolls with the box it edits.
    FLabelEditor = new TLabelEditor(this, FScroller, FHistory);
    FLabelEditor->OnEditDone = [this] {
        FocusSurface();
        RequestStatus();
    };
    // A box in a group lets every press through to the surface (which selects the group,
    // or opens it on a double click): its double clicks are seen there, before the
    // surface handles them, and the edit starts once the button is released (the
    // surface takes the keyboard at the release).
    vcl::TMouseEvent PreviousDown = FSurface->OnMouseDown;
    FSurface->OnMouseDown = [this, PreviousDown](vcl::TObject* Sender, vcl::TMouseButton Button,
                                                 vcl::TShiftState Shift, int X, int Y) {
        if (PreviousDown) PreviousDown(Sender, Button, Shift, X, Y);
        FDoubleClickedMember = nullptr;
        if (Button != vcl::mbLeft || !Shift.Contains(vcl::ssDouble) || Shift.Contains(vcl::ssCtrl)) return;
        // Only a member selected alone already: else this double click opens the group.
        auto* Box = dynamic_cast<TBoxObject*>(ObjectAt({X, Y}));
        if (Box && Box->Group() && Box->Selected() && FSurface->CtrlList()->SelCount() == 1) FDoubleClickedMember = Box;
    };
    vcl::TMouseEvent PreviousUp = FSurface->OnMouseUp;
    FSurface->OnMouseUp = [this, PreviousUp](vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                             int X, int Y) {
        if (PreviousUp) PreviousUp(Sender, Button, Shift, X, Y);
        if (!FDoubleClickedMember || Button != vcl::mbLeft) return;
        winapi::PostMessage(Handle(), WM_BOX_DBLCLICKED, reinterpret_cast<vcl::WPARAM>(FDoubleClickedMember), 0);
        FDoubleClickedMember = nullptr;
    };
}

void TDesignerForm::BoxDoubleClicked(vcl::WPARAM ABox) {
    // The box may have gone since the click: it is looked for by address among the
    // surface's objects before it is touched.
    const auto* Posted = reinterpret_cast<const TdzBaseDragResize*>(ABox);
    TBoxObject* Box = nullptr;
    for (TdzBaseDragResize* Ctrl : *FSurface->CtrlList())
        if (Ctrl == Posted) Box = dynamic_cast<TBoxObject*>(Ctrl);
    if (!Box || !Box->Visible() || !Box->Selected() || FSurface->CtrlList()->SelCount() != 1) return;
    FLabelEditor->Start(Box);
}
