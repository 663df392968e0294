// The demo's main form: a tool strip with a colour button and a picture switch
// above a design surface that fills the rest of the window.
#pragma once

#include "components/dzContainerPanel.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* AOwner);

    // Parts of the form's layout; the form owns them.
    vcl::TPanel* Panel1 = nullptr;
    vcl::TButton* Button1 = nullptr;
    vcl::TColorDialog* ColorDialog1 = nullptr;
    vcl::TCheckBox* CheckBox1 = nullptr;

    // Event handlers, wired up by the layout.
    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void CheckBox1Click(vcl::TObject* Sender);

private:
    // The design surface: exists from FormCreate until FormDestroy, nil otherwise
    // (also when it could not be created).
    TdzContainerPanel* FBackCtrl = nullptr;
};

extern TForm1* Form1;
