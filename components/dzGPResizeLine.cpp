#include "components/dzGPResizeLine.h"
