// The player's own double-click settings: the time from Control Panel's mouse settings and the
// rectangle a second press must fall in.
#include <windows.h>

#include "platform/double_click_rule.h"

namespace porukane {

DoubleClickRule systemDoubleClickRule() {
    DoubleClickRule rule;
    rule.timeMs = GetDoubleClickTime();
    // Zero means the metric could not be read: the defaults stay.
    if (const int w = GetSystemMetrics(SM_CXDOUBLECLK); w > 0) rule.width = w;
    if (const int h = GetSystemMetrics(SM_CYDOUBLECLK); h > 0) rule.height = h;
    return rule;
}

}  // namespace porukane
