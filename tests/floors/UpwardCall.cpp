// A unit of the OS services' floor that calls the class library above it. Linked with
// its floor and those below, it must fail with an undefined reference.
#include "vcl/Forms.h"

void PumpFromBelow() { vcl::Application->ProcessMessages(); }
