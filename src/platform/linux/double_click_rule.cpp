// X offers no double-click setting of its own that every desktop shares: the classic desktop's
// figures, 500 ms and a 4 x 4 px rectangle. The page uses them too.
#include "platform/double_click_rule.h"

namespace porukane {

DoubleClickRule systemDoubleClickRule() {
    return {};
}

}  // namespace porukane
