#include "components/dzContainerPanel.h"
