// A designer built on the design surface: boxes and lines to select, move, resize,
// arrange, zoom and export.
#include "DesignerForm.h"
#include "vcl/Forms.h"

int main() {
    vcl::Application->Initialize();
    TDesignerForm* Form = nullptr;
    vcl::Application->CreateForm(Form);
    vcl::Application->Run();
    return 0;
}
