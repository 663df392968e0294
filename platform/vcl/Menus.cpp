/*
 * Keeps trees of menu items and mirrors them into Qt menus: a popup built afresh by each Popup
 * call, or the menu bar of a form. The items hold the state and the Qt actions are copies of it. A
 * change climbs from the item to its root and, if a main menu owns that root, reaches ItemChanged,
 * which refreshes one action or posts a rebuild of the bar. Clicks travel the other way, from an
 * action to its item, after a check that the menu still knows the item. Handlers may free items or
 * replace the menu during a click, so native menus being replaced are hidden and left to
 * deleteLater.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "vcl/Forms.h"

namespace vcl {

// ---------------------------------------------------------------- shortcuts

TShortCut ShortCut(WORD AKey, TShiftState AShift) {
    // Only the low byte of the key is kept, so that it cannot spill into the modifier bits:
    // Ctrl+Shift+Z is 0x5A with 0x4000 and 0x2000, 0x605A.
    TShortCut Result = TShortCut(AKey & 0xFF);
    if (AShift.Contains(ssShift)) Result |= scShift;
    if (AShift.Contains(ssCtrl)) Result |= scCtrl;
    if (AShift.Contains(ssAlt)) Result |= scAlt;
    return Result;
}

namespace {

// The Qt keys a virtual-key code stands for (the "=+" key answers to both "=" and "+").
std::vector<int> QtKeysOf(WORD AKey) {
    switch (AKey) {
        case VK_BACK: return {Qt::Key_Backspace};
        case VK_TAB: return {Qt::Key_Tab};
        case VK_RETURN: return {Qt::Key_Return};
        case VK_ESCAPE: return {Qt::Key_Escape};
        case VK_SPACE: return {Qt::Key_Space};
        case VK_PRIOR: return {Qt::Key_PageUp};
        case VK_NEXT: return {Qt::Key_PageDown};
        case VK_END: return {Qt::Key_End};
        case VK_HOME: return {Qt::Key_Home};
        case VK_LEFT: return {Qt::Key_Left};
        case VK_UP: return {Qt::Key_Up};
        case VK_RIGHT: return {Qt::Key_Right};
        case VK_DOWN: return {Qt::Key_Down};
        case 0x2D: return {Qt::Key_Insert};
        case VK_DELETE: return {Qt::Key_Delete};
        case VK_ADD: return {Qt::Key_Plus};
        case VK_SUBTRACT: return {Qt::Key_Minus};
        case VK_OEM_PLUS: return {Qt::Key_Plus, Qt::Key_Equal};
        case VK_OEM_MINUS: return {Qt::Key_Minus};
        default: break;
    }
    // Qt numbers digits and capital letters by their character codes, as the virtual keys do, so
    // these pass unchanged.
    if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z')) return {int(AKey)};
    // Function keys run in the same order on both sides: 0x74 is Key_F1 + 4, which is F5, and 0x87
    // is F24.
    if (AKey >= 0x70 && AKey <= 0x87) return {Qt::Key_F1 + (AKey - 0x70)};
    return {};
}

// One sequence for each Qt key of the code: Ctrl with VK_OEM_PLUS gives both Ctrl++ and Ctrl+=. A
// code without a Qt key gives an empty list, just as no shortcut does.
QList<QKeySequence> KeySequencesOf(TShortCut AShortCut) {
    QList<QKeySequence> Result;
    if (AShortCut == 0) return Result;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    if (AShortCut & scShift) Mods |= Qt::ShiftModifier;
    if (AShortCut & scCtrl) Mods |= Qt::ControlModifier;
    if (AShortCut & scAlt) Mods |= Qt::AltModifier;
    for (int Key : QtKeysOf(WORD(AShortCut & 0xFF))) Result.push_back(QKeySequence(QKeyCombination(Mods, Qt::Key(Key))));
    return Result;
}

}  // namespace

std::string ShortCutToText(TShortCut AShortCut) {
    const QList<QKeySequence> Keys = KeySequencesOf(AShortCut);
    // The first key is the one shown, so the order in QtKeysOf decides the text: "Ctrl++", not
    // "Ctrl+=".
    return Keys.isEmpty() ? std::string() : Keys.front().toString(QKeySequence::PortableText).toStdString();
}

// ---------------------------------------------------------------- menu item

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Sub-items go with their item; each one leaves this list as it is freed.
    while (!FItems.empty()) {
        TMenuItem* Child = FItems.back();
        // Clears the child's parent link before the child is freed, so that its destructor does
        // not come back to this list.
        Remove(Child);
        Free(Child);
    }
    if (FParentItem) FParentItem->Remove(this);
    // Set on a root item only. With its pointer cleared, the main menu no longer reaches for the
    // freed root in Rebuild or in its destructor.
    if (FMainMenu) FMainMenu->FItems = nullptr;
}

// This setter and those down to SetShortCut share one shape: an equal value returns early, and a
// new one is stored before Changed runs, because the main menu reads the item back to refresh its
// entry.
void TMenuItem::SetCaption(const std::string& AValue) {
    if (FCaption == AValue) return;
    FCaption = AValue;
    Changed(false);
}

void TMenuItem::SetEnabled(bool AValue) {
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    Changed(false);
}

void TMenuItem::SetChecked(bool AValue) {
    if (FChecked == AValue) return;
    FChecked = AValue;
    Changed(false);
}

void TMenuItem::SetAutoCheck(bool AValue) {
    if (FAutoCheck == AValue) return;
    FAutoCheck = AValue;
    Changed(false);
}

void TMenuItem::SetVisible(bool AValue) {
    if (FVisible == AValue) return;
    FVisible = AValue;
    Changed(false);
}

void TMenuItem::SetShortCut(TShortCut AValue) {
    if (FShortCut == AValue) return;
    FShortCut = AValue;
    Changed(false);
}

// Repeated keys are kept in this list; ApplyItem leaves them out when it hands the keys to Qt.
void TMenuItem::AddSecondaryShortCut(TShortCut AValue) {
    FSecondaryShortCuts.push_back(AValue);
    Changed(false);
}

TMainMenu* TMenuItem::ShowingMenu() const {
    const TMenuItem* Root = this;
    while (Root->FParentItem) Root = Root->FParentItem;
    // Null for an item of a popup menu or of a tree that hangs in no main menu; Changed then has
    // nobody to tell. A popup picks up such changes when it is next built.
    return Root->FMainMenu;
}

void TMenuItem::Changed(bool AStructure) {
    if (TMainMenu* Menu = ShowingMenu()) Menu->ItemChanged(this, AStructure);
}

TMenuItem* TMenuItem::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[std::size_t(AIndex)];
}

void TMenuItem::Add(TMenuItem* AItem) {
    if (AItem == nullptr || AItem == this) return;
    // Leaving the old parent first keeps an item in one list at most. Adding it again to the same
    // parent moves it to the end.
    if (AItem->FParentItem) AItem->FParentItem->Remove(AItem);
    FItems.push_back(AItem);
    AItem->FParentItem = this;
    Changed(true);
}

void TMenuItem::Remove(TMenuItem* AItem) {
    const auto It = std::find(FItems.begin(), FItems.end(), AItem);
    if (It == FItems.end()) return;
    // The menu forgets the entries at once: the rebuild posted by Changed below comes later, and
    // the item may be freed before then.
    if (TMainMenu* Menu = ShowingMenu()) Menu->ItemRemoved(AItem);
    FItems.erase(It);
    AItem->FParentItem = nullptr;
    Changed(true);
}

void TMenuItem::Click() {
    // Click is public, so the test also covers calls that do not come from a Qt entry.
    if (!FEnabled) return;
    if (FAutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- popup menu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

// The entries' handlers look into FShownItems, which as the later member would be destroyed before
// FMenu; the menu is therefore dropped first.
TPopupMenu::~TPopupMenu() { FMenu.reset(); }

void TPopupMenu::Popup(int AX, int AY) {
    ++FPopupCount;
    FLastPopupPoint = TPoint(AX, AY);
    // Runs before the entries are built, so that the handler can still change the items for this
    // showing. The count and the point are already up to date for it.
    if (OnPopup) OnPopup(this);
    // The old menu may be the one whose entry is running this call: let Qt free it later.
    if (FMenu) {
        FMenu->hide();
        FMenu.release()->deleteLater();
    }
    FShownItems.clear();
    FMenu = std::make_unique<QMenu>();
    BuildMenu(FMenu.get(), FItems);
    // A menu without entries is not shown, though the call has been counted.
    if (!FMenu->isEmpty()) FMenu->popup(QPoint(AX, AY));
}

void TPopupMenu::BuildMenu(QMenu* AMenu, TMenuItem* AItem) {
    for (int I = 0; I < AItem->Count(); ++I) {
        TMenuItem* Item = AItem->Items(I);
        // Asks the item to report its end: Notification then takes it out of FShownItems, and a
        // later click on its entry finds nothing.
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
                // Looks the pointer up by its address only, so an item that is gone is not
                // touched.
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

// ---------------------------------------------------------------- main menu

struct TMainMenu::TNative {
    // The guarded pointers turn null by themselves when Qt deletes the widgets, for example along
    // with the form's window.
    QPointer<QWidget> Parent;
    QPointer<QMenuBar> Bar;
    // The entries of the bar, by the item they stand for; an item that is freed leaves
    // the map, so that a late signal of its entry does nothing.
    std::unordered_map<const TMenuItem*, QPointer<QAction>> Actions;
    // True from the first structural change until the rebuild, so that a run of changes costs one
    // rebuild.
    bool RebuildPosted = false;
    // The context of the posted rebuild: it goes with the menu, and the rebuild with it.
    std::unique_ptr<QObject> Context = std::make_unique<QObject>();
};

namespace {

void ApplyItem(QAction* AAction, const TMenuItem* AItem) {
    AAction->setText(QString::fromStdString(AItem->Caption()));
    AAction->setEnabled(AItem->Enabled());
    AAction->setVisible(AItem->Visible());
    // An item without AutoCheck is checkable only while it is checked, so a plain command carries
    // no check state.
    AAction->setCheckable(AItem->AutoCheck() || AItem->Checked());
    AAction->setChecked(AItem->Checked());
    QList<QKeySequence> Keys = KeySequencesOf(AItem->ShortCut());
    // Each key once: Qt takes a key listed twice on one entry for an ambiguous one.
    for (TShortCut Extra : AItem->SecondaryShortCuts())
        for (const QKeySequence& Key : KeySequencesOf(Extra))
            if (!Keys.contains(Key)) Keys.append(Key);
    AAction->setShortcuts(Keys);
    AAction->setShortcutContext(Qt::WindowShortcut);
}

}  // namespace

TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner), FNative(std::make_unique<TNative>()), FItems(new TMenuItem(this)) {
    // From here on ShowingMenu, climbing from any item below the root, ends at this menu.
    FItems->FMainMenu = this;
}

TMainMenu::~TMainMenu() {
    if (FForm) FForm->SetMenu(nullptr);
    // If the form has already detached the menu, this second run finds no bar and changes nothing.
    Detach();
    // The root item outlives this body. Without the cut link, removing its sub-items later would
    // call into a menu that is half destroyed.
    if (FItems) FItems->FMainMenu = nullptr;
}

int TMainMenu::Height() const {
    if (!FForm || !FNative->Bar) return 0;
    return FNative->Bar->sizeHint().height();
}

QMenuBar* TMainMenu::NativeMenuBar() const { return FNative->Bar; }

void TMainMenu::AttachTo(TCustomForm* AForm, QWidget* AParent) {
    FForm = AForm;
    FNative->Parent = AParent;
    Rebuild();
}

void TMainMenu::Detach() {
    FForm = nullptr;
    // Emptied first, so that a late signal from the old bar finds no entry. A rebuild that is
    // still posted stops in Rebuild at the missing form.
    FNative->Actions.clear();
    if (FNative->Bar) {
        FNative->Bar->hide();
        FNative->Bar->deleteLater();
    }
    FNative->Bar = nullptr;
    FNative->Parent = nullptr;
}

void TMainMenu::Rebuild() {
    // Clearing the flag here also cancels a posted rebuild when Rebuild is called directly: the
    // timer tests the flag before it acts.
    FNative->RebuildPosted = false;
    FNative->Actions.clear();
    // The old bar may hold the entry whose click is running: Qt frees it later.
    if (FNative->Bar) {
        FNative->Bar->hide();
        FNative->Bar->deleteLater();
        FNative->Bar = nullptr;
    }
    if (!FForm || !FNative->Parent || !FItems) return;
    auto* Bar = new QMenuBar(FNative->Parent);
    // Keeps the bar inside the form, where Height accounts for it, instead of in a menu bar of the
    // desktop.
    Bar->setNativeMenuBar(false);
    Bar->setFocusPolicy(Qt::NoFocus);
    FNative->Bar = Bar;
    // Fills a menu with the children of an item and calls itself for sub-menus, which is why it is
    // a named std::function.
    std::function<void(QMenu*, TMenuItem*)> Fill = [&](QMenu* AMenu, TMenuItem* AParentItem) {
        for (int I = 0; I < AParentItem->Count(); ++I) {
            TMenuItem* Item = AParentItem->Items(I);
            if (Item->Caption() == "-") {
                AMenu->addSeparator();
                continue;
            }
            QAction* Action = nullptr;
            if (Item->Count() > 0) {
                // Created without a text, like the other entries: ApplyItem below sets caption,
                // state and keys in one place.
                QMenu* Sub = AMenu->addMenu(QString());
                Action = Sub->menuAction();
                Fill(Sub, Item);
            } else {
                Action = AMenu->addAction(QString());
                QObject::connect(Action, &QAction::triggered, Action, [this, Item, Action] {
                    const auto Found = FNative->Actions.find(Item);
                    // After a rebuild the map holds a new action for the same item, so an entry of
                    // the old bar fails the second test and does not click.
                    if (Found == FNative->Actions.end() || Found->second != Action) return;
                    // An exception must not travel through Qt's signal dispatch, so it ends here
                    // and goes to the application's handler.
                    try {
                        Item->Click();
                    } catch (...) {
                        Application->HandleException(Item);
                    }
                    // Qt toggles a checkable entry by itself; the item has the last word.
                    if (FNative->Actions.count(Item) != 0 && Action->isCheckable()) Action->setChecked(Item->Checked());
                });
            }
            ApplyItem(Action, Item);
            FNative->Actions[Item] = Action;
        }
    };
    for (int I = 0; I < FItems->Count(); ++I) {
        TMenuItem* Top = FItems->Items(I);
        QMenu* Menu = Bar->addMenu(QString());
        // A menu closed with Escape leaves the bar holding the keyboard (its titles
        // navigable, the next Escape taken); the window's control gets it back instead.
        QObject::connect(Menu, &QMenu::aboutToHide, Bar, [Bar] {
            // Waits one turn of the event loop, until Qt has finished closing the menu. If another
            // menu has opened by then, as when moving along the titles, or the bar has no focus,
            // nothing is done.
            QTimer::singleShot(0, Bar, [Bar] {
                if (QApplication::activePopupWidget() || !Bar->hasFocus()) return;
                QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(Bar, &Escape);
            });
        });
        Fill(Menu, Top);
        ApplyItem(Menu->menuAction(), Top);
        FNative->Actions[Top] = Menu->menuAction();
    }
    // The bar is a plain child widget outside any layout, so its place is set by hand, here and in
    // FitWidth.
    Bar->setGeometry(0, 0, FNative->Parent->width(), Bar->sizeHint().height());
    Bar->show();
    Bar->raise();
    // The bar's height may have changed: the aligned controls make room for it.
    FForm->Realign();
}

void TMainMenu::FitWidth(int AWidth) {
    if (FNative->Bar) FNative->Bar->setGeometry(0, 0, AWidth, FNative->Bar->sizeHint().height());
}

void TMainMenu::ItemChanged(TMenuItem* AItem, bool AStructure) {
    // Without a form there is no bar to refresh; AttachTo builds one from the items as they are
    // then.
    if (!FForm) return;
    if (AStructure) {
        // Rebuilt once the current handlers have returned: one of them may be an entry's.
        if (!FNative->RebuildPosted) {
            FNative->RebuildPosted = true;
            QTimer::singleShot(0, FNative->Context.get(), [this] {
                if (FNative->RebuildPosted) Rebuild();
            });
        }
        return;
    }
    const auto Found = FNative->Actions.find(AItem);
    // An item added a moment ago has no entry yet; the posted rebuild will read its new state.
    if (Found != FNative->Actions.end() && Found->second) ApplyItem(Found->second, AItem);
}

void TMainMenu::ItemRemoved(const TMenuItem* AItem) {
    // Its entries stay on the bar until the rebuild, and do nothing meanwhile.
    std::function<void(const TMenuItem*)> Forget = [&](const TMenuItem* AGone) {
        // The whole branch is forgotten, since the entries of sub-items hang on the removed item
        // too.
        FNative->Actions.erase(AGone);
        for (int I = 0; I < AGone->Count(); ++I) Forget(AGone->Items(I));
    };
    Forget(AItem);
}

}  // namespace vcl
