// The browser's side of font_lookup.h: the face ships with the page. The page fetches it into the
// module's file system before the game starts (pre.js); without it the score goes undrawn.
#include <sys/stat.h>

#include "platform/font_lookup.h"

namespace porukane {

FontChoice findTextFace() {
    static constexpr const char* kFace = "/score-gothic.ttf";
    struct stat st {};
    if (stat(kFace, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return {};
    return {kFace, "Porukane Score Gothic", false, 0};
}

}  // namespace porukane
