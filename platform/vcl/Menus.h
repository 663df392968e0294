// Popup menus and the main menu of a form.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vcl/Classes.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace vcl {

class TCustomForm;
class TMainMenu;

// A key with modifiers, as the class library packs it: the virtual-key code in the
// low byte, scShift, scCtrl and scAlt above it; 0 is no shortcut.
using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
// The "=+" and "-_" keys of the main keyboard block.
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_MINUS = 0xBD;
TShortCut ShortCut(WORD AKey, TShiftState AShift);
// "Ctrl+Shift+Z", "Del", "Ctrl++": the shortcut as a menu shows it ("" for none).
std::string ShortCutToText(TShortCut AShortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    // "-" makes the item a separator. A "&" marks the next letter as the access key.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue);
    // When on, a click toggles Checked before OnClick runs.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    // The key that clicks the item while its form is active (the item must be enabled).
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AValue);
    // Further keys that click the item as its ShortCut does.
    const std::vector<TShortCut>& SecondaryShortCuts() const { return FSecondaryShortCuts; }
    void AddSecondaryShortCut(TShortCut AValue);
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int AIndex) const;
    TMenuItem* Parent() const { return FParentItem; }
    void Add(TMenuItem* AItem);
    void Remove(TMenuItem* AItem);
    // Raises OnClick.
    virtual void Click();
    TNotifyEvent OnClick;
private:
    friend class TMainMenu;
    // Tells the main menu showing the item that its text, state or keys changed
    // (AStructure: its list of sub-items changed).
    void Changed(bool AStructure);
    // The main menu whose bar shows this item (found through the parents), or nullptr.
    TMainMenu* ShowingMenu() const;
    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FAutoCheck = false;
    bool FVisible = true;
    TShortCut FShortCut = 0;
    std::vector<TShortCut> FSecondaryShortCuts;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
    // The root item of the main menu that owns it (set on the root item only).
    TMainMenu* FMainMenu = nullptr;
};

// A form's menu bar: the children of Items are the bar's menus, their children the
// entries. Assigned to a form with TCustomForm::SetMenu, it takes the top of the
// form's client area and the aligned controls share the rest. Changes to the items
// (captions, enabled and checked states, shortcuts, items added or removed) show at once.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    TMenuItem* Items() const { return FItems; }
    // The height the bar takes in its form (0 while no form shows it).
    int Height() const;
    // Layer internals: the native bar, built in AParent on demand, and the form showing it.
    QMenuBar* NativeMenuBar() const;
    void AttachTo(TCustomForm* AForm, QWidget* AParent);
    void Detach();
    // Rebuilds the bar from the items.
    void Rebuild();
    // Spans the bar across a form AWidth pixels wide.
    void FitWidth(int AWidth);
private:
    friend class TMenuItem;
    void ItemChanged(TMenuItem* AItem, bool AStructure);
    void ItemRemoved(const TMenuItem* AItem);
    struct TNative;
    std::unique_ptr<TNative> FNative;
    TMenuItem* FItems;
    TCustomForm* FForm = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    // When true, a right-click on a control that has this menu shows it by itself.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool AValue) { FAutoPopup = AValue; }
    TMenuItem* Items() const { return FItems; }
    // Shows the menu at screen point (AX, AY), raising OnPopup first. Non-blocking:
    // the menu stays open until the user picks an item or dismisses it.
    virtual void Popup(int AX, int AY);
    // How often Popup has been called, and where last (screen coordinates).
    int PopupCount() const { return FPopupCount; }
    TPoint LastPopupPoint() const { return FLastPopupPoint; }
    TNotifyEvent OnPopup;
    QMenu* NativeMenu() const;
protected:
    // Forgets an item of the shown menu that is being freed, so that its entry does nothing.
    void Notification(TComponent* AComponent, TOperation AOperation) override;
private:
    // Fills AMenu with entries for the children of AItem.
    void BuildMenu(QMenu* AMenu, TMenuItem* AItem);
    bool FAutoPopup = true;
    TMenuItem* FItems;
    int FPopupCount = 0;
    TPoint FLastPopupPoint;
    std::unique_ptr<QMenu> FMenu;
    // The items that the entries of FMenu stand for and that are still alive.
    std::unordered_set<const TComponent*> FShownItems;
};

}  // namespace vcl
