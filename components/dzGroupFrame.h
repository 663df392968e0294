// The frame and eight grab handles of a group selected as a whole (TdzGroupFrame) and
// ScaleGroup are declared with the group they belong to.
#pragma once

#include "components/dzDesignGroup.h"
