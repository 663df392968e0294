#include "vcl/Menus.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

namespace vcl {

// ---------------------------------------------------------------- menu item

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Sub-items go with their item; each one leaves this list as it is freed.
    while (!FItems.empty()) {
        TMenuItem* Child = FItems.back();
        Remove(Child);
        Free(Child);
    }
    if (FParentItem) FParentItem->Remove(this);
}

TMenuItem* TMenuItem::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[std::size_t(AIndex)];
}

void TMenuItem::Add(TMenuItem* AItem) {
    if (AItem == nullptr || AItem == this) return;
    if (AItem->FParentItem) AItem->FParentItem->Remove(AItem);
    FItems.push_back(AItem);
    AItem->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* AItem) {
    const auto It = std::find(FItems.begin(), FItems.end(), AItem);
    if (It == FItems.end()) return;
    FItems.erase(It);
    AItem->FParentItem = nullptr;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- popup menu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() { FMenu.reset(); }

void TPopupMenu::Popup(int AX, int AY) {
    ++FPopupCount;
    FLastPopupPoint = TPoint(AX, AY);
    if (OnPopup) OnPopup(this);
    // The old menu may be the one whose entry is running this call: let Qt free it later.
    if (FMenu) {
        FMenu->hide();
        FMenu.release()->deleteLater();
    }
    FShownItems.clear();
    FMenu = std::make_unique<QMenu>();
    BuildMenu(FMenu.get(), FItems);
    if (!FMenu->isEmpty()) FMenu->popup(QPoint(AX, AY));
}

void TPopupMenu::BuildMenu(QMenu* AMenu, TMenuItem* AItem) {
    for (int I = 0; I < AItem->Count(); ++I) {
        TMenuItem* Item = AItem->Items(I);
        FreeNotification(Item);
        FShownItems.insert(Item);
        const QString Text = QString::fromStdString(Item->Caption());
        if (Item->Caption() == "-") {
            AMenu->addSeparator();
        } else if (Item->Count() > 0) {
            QMenu* Sub = AMenu->addMenu(Text);
            Sub->setEnabled(Item->Enabled());
            BuildMenu(Sub, Item);
        } else {
            QAction* Action = AMenu->addAction(Text);
            Action->setEnabled(Item->Enabled());
            if (Item->Checked()) {
                Action->setCheckable(true);
                Action->setChecked(true);
            }
            QObject::connect(Action, &QAction::triggered, Action, [this, Item] {
                if (FShownItems.count(Item) != 0) Item->Click();
            });
        }
    }
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation AOperation) {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == opRemove) FShownItems.erase(AComponent);
}

QMenu* TPopupMenu::NativeMenu() const { return FMenu.get(); }

}  // namespace vcl
