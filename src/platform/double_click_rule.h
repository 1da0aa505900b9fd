// The system's double-click figures, which the click rule is given: its double-click time and the
// rectangle around a first press. The build picks the file: windows/double_click_rule_windows.cpp
// reads the player's settings; linux/double_click_rule.cpp gives the classic desktop's defaults.
#pragma once

#include "input/pointer_clicks.h"

namespace porukane {

// Read once, when the window is built.
DoubleClickRule systemDoubleClickRule();

}  // namespace porukane
