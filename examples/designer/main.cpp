// A designer built on the design surface: boxes and lines to select, move, resize,
// arrange, zoom, save, open and export. A design file named on the command line is
// opened at the start.
#include "DesignerForm.h"
#include "vcl/Forms.h"

int main(int argc, char** argv) {
    vcl::Application->Initialize();
    vcl::Application->SetTitle("Designer");
    TDesignerForm* Form = nullptr;
    vcl::Application->CreateForm(Form);
    if (argc > 1 && Form) {
        // The window is up before the file is read: a refusal, or a long open's
        // progress, shows over the designer rather than alone on the screen.
        Form->Show();
        Form->OpenFile(argv[1]);
    }
    vcl::Application->Run();
    return 0;
}
