#include "components/dzBaseDragResize.h"
