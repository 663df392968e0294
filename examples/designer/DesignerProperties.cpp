// The designer's property editing: the panel docked right of the surface, and a
// double-clicked box's label edited in place.
#include "BoxObject.h"
#include "DesignerForm.h"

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
