// Temporary stand-ins for core symbols the imaging tests link against, until the
// core units land. Delete this file once they do.
#include <QApplication>

#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Types.h"

namespace vcl {

int TRect::Width() const { return Right - Left; }
int TRect::Height() const { return Bottom - Top; }

TColor ColorToRGB(TColor AColor) {
    switch (AColor) {
    case clBtnFace: return RGB(240, 240, 240);
    case clBtnShadow: return RGB(160, 160, 160);
    case clBtnHighlight: return clWhite;
    case clWindow: return clWhite;
    case clWindowText: return clBlack;
    default: return AColor & 0x00FFFFFF;
    }
}

// Only records the owner; the owner is not told about the new component.
TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {}
TComponent::~TComponent() = default;
void TComponent::Notification(TComponent*, TOperation) {}
void TComponent::FreeNotification(TComponent*) {}
void Free(TObject* AObject) {
    if (AObject == nullptr) return;
    // Runs while the object is still whole; once its destructor has begun, the derived parts are
    // progressively torn down.
    AObject->BeforeDestruction();
    delete AObject;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}
TApplication::~TApplication() = default;
void TApplication::Initialize() {
    // QApplication keeps references to the argument count and array for its whole life, so these
    // must be static and not locals of this call.
    static int Argc = 1;
    static char Name[] = "dztest";
    static char* Argv[] = {Name, nullptr};
    // An application object that already exists is kept, which makes repeated calls harmless.
    if (QApplication::instance() == nullptr) new QApplication(Argc, Argv);
}

// Constructing this creates no QApplication, so Initialize must run before any widget is made.
static TApplication GApplication(nullptr);
TApplication* Application = &GApplication;

}  // namespace vcl
