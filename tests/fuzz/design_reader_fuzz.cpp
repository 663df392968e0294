// libFuzzer target of the design reader. Every input is read as a design onto a panel
// and as one object's properties into an object; either it is read or it raises
// EdzDesignError, and a refused input leaves the panel's objects as they were. A design
// read is written again and that text reads back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/dzContainerPanel.h"
#include "components/dzDesignStream.h"
#include "vcl/Forms.h"

namespace {

[[noreturn]] void Broken(const char* AWhat) {
    std::fprintf(stderr, "design reader fuzz: %s\n", AWhat);
    std::abort();
}

// A class with a property of every kind.
class TFuzzBox : public TdzBaseDragResize {
public:
    explicit TFuzzBox(vcl::TComponent* AOwner) : TdzBaseDragResize(AOwner) {}
    void DefineProperties(TdzPropertyFiler& AFiler) override {
        TdzBaseDragResize::DefineProperties(AFiler);
        AFiler.ColorProperty("Fill", FFill);
        AFiler.Property("Label", FLabel);
        AFiler.Property("Weight", FWeight);
        AFiler.Property("Count", FCount);
        AFiler.ChoiceProperty("Shape", FShape, {"square", "round"});
    }

private:
    vcl::TColor FFill = vcl::clWhite;
    std::string FLabel;
    double FWeight = 0;
    int FCount = 0;
    int FShape = 0;
};

vcl::TForm* Form = nullptr;
TdzContainerPanel* Panel = nullptr;
TdzBaseDragResize* Target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::Application->Initialize();
    RegisterDesignClass<TFuzzBox>("Box");
    // Small designs only: the reader's checks are what is fuzzed, not the panel's speed.
    TdzDesignLimits Limits = DesignLimits();
    Limits.MaxObjects = 50;
    SetDesignLimits(Limits);
    Form = new vcl::TForm(nullptr);
    Panel = new TdzContainerPanel(Form);
    Panel->SetParent(Form);
    Panel->SetSelectionLayer(true);
    Target = new TFuzzBox(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const std::string Text(reinterpret_cast<const char*>(AData), ASize);
    const std::string Before = DesignToText(Panel);
    bool Read = false;
    try {
        DesignFromText(Panel, Text);
        Read = true;
    } catch (const EdzDesignError&) {
        if (DesignToText(Panel) != Before) Broken("a refused design changed the panel");
    }
    if (Read) {
        const std::string Written = DesignToText(Panel);
        try {
            DesignFromText(Panel, Written);
        } catch (const EdzDesignError& E) {
            std::fprintf(stderr, "%s\n%s\n", E.what(), Written.c_str());
            Broken("a design written is refused");
        }
        if (DesignToText(Panel) != Written) Broken("a design written reads back different");
    }

    const std::string Properties = ObjectPropertiesToText(Target);
    try {
        ObjectPropertiesFromText(Target, Text);
    } catch (const EdzDesignError&) {
        if (ObjectPropertiesToText(Target) != Properties) Broken("refused properties changed the object");
    }
    return 0;
}
