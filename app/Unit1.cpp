#include "Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    // The form's layout. Properties are applied in the order a stored form
    // description sets them, so the check box is checked before its OnClick is
    // wired and the initial state raises no handler.
    SetName("Form1");
    SetLeft(530);
    SetTop(203);
    SetClientWidth(589);
    SetClientHeight(422);
    SetCaption("Form1");
    SetColor(vcl::clBtnFace);
    Font()->SetHeight(-11);
    Font()->SetName("Tahoma");
    SetPosition(vcl::poMainFormCenter);
    OnCreate = [this](vcl::TObject* Sender) { FormCreate(Sender); };
    OnDestroy = [this](vcl::TObject* Sender) { FormDestroy(Sender); };

    Panel1 = new vcl::TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 0, 589, 36);
    Panel1->SetAlign(vcl::alTop);
    Panel1->SetCaption("Panel1");

    Button1 = new vcl::TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(Panel1);
    Button1->SetBounds(8, 5, 75, 25);
    Button1->SetCaption("背景色");
    Button1->OnClick = [this](vcl::TObject* Sender) { Button1Click(Sender); };

    CheckBox1 = new vcl::TCheckBox(this);
    CheckBox1->SetName("CheckBox1");
    CheckBox1->SetParent(Panel1);
    CheckBox1->SetBounds(96, 10, 97, 17);
    CheckBox1->SetCaption("背景画像");
    CheckBox1->SetChecked(true);
    CheckBox1->OnClick = [this](vcl::TObject* Sender) { CheckBox1Click(Sender); };

    ColorDialog1 = new vcl::TColorDialog(this);
    ColorDialog1->SetName("ColorDialog1");
}

void TForm1::FormCreate(vcl::TObject* /*Sender*/) {
    Panel1->SetCaption("");
    // The panel reads its background picture while it is constructed; an unreadable
    // file raises here, FBackCtrl stays nil and the form goes on without a surface.
    FBackCtrl = new TdzContainerPanel(this);
    FBackCtrl->SetParent(this);
    FBackCtrl->SetAlign(vcl::alClient);
    FBackCtrl->SetBackImage(true);
}

void TForm1::FormDestroy(vcl::TObject* /*Sender*/) {
    TdzContainerPanel* Ctrl = FBackCtrl;
    FBackCtrl = nullptr;
    vcl::Free(Ctrl);
}

void TForm1::Button1Click(vcl::TObject* /*Sender*/) {
    if (FBackCtrl == nullptr) return;  // no surface to colour
    if (!ColorDialog1->Execute()) return;
    // A real colour change switches the panel's picture off; the check box follows.
    FBackCtrl->SetColor(ColorDialog1->Color());
    CheckBox1->SetChecked(FBackCtrl->BackImage());
}

void TForm1::CheckBox1Click(vcl::TObject* /*Sender*/) {
    if (FBackCtrl != nullptr) FBackCtrl->SetBackImage(CheckBox1->Checked());
}
