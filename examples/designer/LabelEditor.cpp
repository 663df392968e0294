#include "LabelEditor.h"

#include <algorithm>
#include <cstdlib>

#include "BoxObject.h"
#include "components/dzDesignHistory.h"

TLabelEditor::TLabelEditor(vcl::TComponent* AOwner, vcl::TWinControl* AHost, TdzDesignHistory* AHistory)
    : vcl::TComponent(AOwner), FHost(AHost), FHistory(AHistory) {
    FField = new vcl::TEdit(this);
    // The host frees its children, whoever owns them: the field may go first.
    FreeNotification(FField);
    FField->SetVisible(false);
    // Centred, as the box draws its label: the text stays where it was while it is edited.
    FField->SetAlignment(vcl::taCenter);
    FField->SetParent(FHost);
    FField->OnKeyDown = [this](vcl::TObject*, vcl::WORD& Key, vcl::TShiftState) {
        if (Key != vcl::VK_RETURN && Key != vcl::VK_ESCAPE) return;
        const bool Set = Key == vcl::VK_RETURN;
        Key = 0;
        if (Set) Commit();
        else Cancel();
        if (OnEditDone) OnEditDone();
    };
    // A click elsewhere takes the keyboard (which stays where it went): what was typed holds.
    FField->OnExit = [this](vcl::TObject*) { Commit(); };
}

TLabelEditor::~TLabelEditor() {
    if (!FField) return;
    FField->OnKeyDown = nullptr;
    FField->OnExit = nullptr;
}

void TLabelEditor::Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) {
    vcl::TComponent::Notification(AComponent, AOperation);
    if (AOperation != vcl::opRemove) return;
    if (AComponent == FField) {
        FField = nullptr;
        FBox = nullptr;
    } else if (AComponent == FBox) {
        FBox = nullptr;
        FField->SetVisible(false);
    }
}

void TLabelEditor::Start(TBoxObject* ABox) {
    if (FBox) Commit();
    if (!FField || !ABox || !ABox->Parent()) return;
    FBox = ABox;
    FreeNotification(FBox);
    // The field shows the label as the box does, at the size it is shown.
    FField->SetParentFont(false);
    FField->Font()->Assign(*FBox->Font());
    FField->SetText(FBox->Label());
    Place();
    FField->SetVisible(true);
    FField->BringToFront();
    FField->SetFocus();
    FField->SelectAll();
}

void TLabelEditor::Place() {
    // The box's shown rectangle on the host, whatever scale the surface shows it at.
    const vcl::TPoint TopLeft = FHost->ScreenToClient(FBox->ClientToScreen({0, 0}));
    const vcl::TPoint BottomRight = FHost->ScreenToClient(FBox->ClientToScreen({FBox->Width(), FBox->Height()}));
    const int W = std::abs(BottomRight.X - TopLeft.X), H = std::abs(BottomRight.Y - TopLeft.Y);
    const int L = std::min(TopLeft.X, BottomRight.X), T = std::min(TopLeft.Y, BottomRight.Y);
    // The box's font grows with the object zoom; under a view scale the shown size says it.
    const int FontHeight = FBox->Font()->Height();
    const int Shown = FBox->Height() != 0 ? int(std::int64_t(FontHeight) * H / std::abs(FBox->Height())) : FontHeight;
    if (FField->Font()->Height() != Shown) FField->Font()->SetHeight(Shown == 0 ? FontHeight : Shown);
    const int FieldHeight = std::min(std::max(H - 4, 18), std::abs(FField->Font()->Height()) + 10);
    // Clear of the grab handles on the box's left and right edges.
    const int FieldWidth = std::max(W - 20, 60);
    FField->SetBounds(L + (W - FieldWidth) / 2, T + (H - FieldHeight) / 2, FieldWidth, FieldHeight);
}

void TLabelEditor::Follow() {
    if (!FBox) return;
    if (!FBox->Visible() || !FBox->Parent()) {
        Cancel();
        return;
    }
    Place();
}

void TLabelEditor::Commit() {
    if (!FBox) return;
    const vcl::TWeakRef<TBoxObject> Box(FBox);
    const std::string Text = FField->Text();
    End();
    if (Box && Text != Box->Label())
        FHistory->ChangeProperties({Box.Get()}, "Set Label", [&](TdzBaseDragResize* ACtrl) { ACtrl->SetCaption(Text); });
}

void TLabelEditor::Cancel() {
    if (FBox) End();
}

void TLabelEditor::End() {
    // Cleared first: hiding the field moves the keyboard, which comes back here.
    RemoveFreeNotification(FBox);
    FBox = nullptr;
    FField->SetVisible(false);
}
