/*
 * Binds the stream names "Box" and "Line" to their classes; a box starts white and unlabelled.
 */
#include "DesignDocument.h"

#include "BoxObject.h"
#include "DesignLine.h"
#include "components/dzDesignStream.h"

void RegisterDesignerClasses() {
    RegisterDesignClass("Box", [](vcl::TComponent* AOwner) -> TdzBaseDragResize* {
        return new TBoxObject(AOwner, vcl::clWhite, "");
    });
    RegisterDesignClass<TDesignLine>("Line");
}
