// A small designer: a tool strip of arrangement, zoom and export commands above a
// design surface holding a few boxes and lines to play with.
#pragma once

#include <string>

#include "components/dzContainerPanel.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TDesignerForm : public vcl::TForm {
public:
    explicit TDesignerForm(vcl::TComponent* AOwner);

private:
    vcl::TButton* AddButton(const std::string& ACaption, int AWidth, vcl::TNotifyEvent AOnClick);
    void AddBox(int ALeft, int ATop, vcl::TColor AFill, const std::string& ALabel);
    void AddLine(int ALeft, int ATop, int AWidth, int AHeight, vcl::TColor APen);
    void ExportSelection();
    void ShowStatus(const std::string& AText);

    vcl::TPanel* FToolStrip = nullptr;
    vcl::TPanel* FStatusBar = nullptr;
    vcl::TCheckBox* FSelectMode = nullptr;
    TdzContainerPanel* FSurface = nullptr;
    int FNextButtonLeft = 6;
    int FObjectsMade = 0;
};
