// The demo program: one main form holding the design surface.
#include "Unit1.h"
#include "vcl/Forms.h"

int main() {
    vcl::Application->Initialize();
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    return 0;
}
