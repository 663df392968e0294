// Editing a box's label in place: a text field over the box, at the zoom it is shown
// at, holding the label selected. Enter, or the keyboard going elsewhere (a click
// outside the field), sets the label as one step of the history; Escape leaves it.
#pragma once

#include <functional>

#include "vcl/StdCtrls.h"

class TBoxObject;
class TdzDesignHistory;

class TLabelEditor : public vcl::TComponent {
public:
    // The field lives on AHost (the surface's scroll box: it scrolls with the box).
    TLabelEditor(vcl::TComponent* AOwner, vcl::TWinControl* AHost, TdzDesignHistory* AHistory);
    ~TLabelEditor() override;

    // Shows the field over ABox with its label, selected, and gives it the keyboard
    // (nothing once the host has freed the field).
    void Start(TBoxObject* ABox);
    bool Editing() const { return FBox != nullptr; }
    TBoxObject* Box() const { return FBox; }
    vcl::TEdit* Field() const { return FField; }
    // Sets the label to the field's text (one step, when it differs) and ends.
    void Commit();
    // Ends without changing the label.
    void Cancel();
    // Keeps the field over its box after a scroll or a zoom; ends the edit when the box
    // went away (deleted, hidden, off the surface).
    void Follow();

    // Enter or Escape ended the edit: the keyboard can go back to the surface.
    std::function<void()> OnEditDone;

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation AOperation) override;

private:
    void End();
    void Place();

    vcl::TWinControl* FHost;
    TdzDesignHistory* FHistory;
    vcl::TEdit* FField = nullptr;
    TBoxObject* FBox = nullptr;
};
