// Popup menus.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vcl/Classes.h"

class QMenu;

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue) { FCaption = AValue; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue) { FChecked = AValue; }
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int AIndex) const;
    void Add(TMenuItem* AItem);
    void Remove(TMenuItem* AItem);
    // Raises OnClick.
    virtual void Click();
    TNotifyEvent OnClick;
private:
    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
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
