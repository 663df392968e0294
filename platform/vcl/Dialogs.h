// Common dialogs and message boxes.
#pragma once

#include <string>

#include "vcl/Classes.h"
#include "vcl/Types.h"

namespace vcl {

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // Shows the dialog modally; false when the user cancels.
    virtual bool Execute() = 0;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;
    // The chosen colour (and the one the dialog starts with).
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
private:
    TColor FColor = clBlack;
};

// Shows AMessage in a message box that does not block the caller.
void ShowMessage(const std::string& AMessage);

}  // namespace vcl
