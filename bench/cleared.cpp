// The game as it runs once the board has been cleared: the real start of play, then every card is
// taken at once. The first tick shows the banner and stops the music; after that the ticks go on
// moving hidden cards. Bench only: the game itself has no way to start like this.
#include "board/form_load.h"
#include "motion/timer_timer.h"
#include "platform/board_app.h"
#include "rules/box_click.h"

namespace {

void loadCleared(porukane::BoardWindow& form, porukane::Services& services) {
    porukane::Form_Load(form, services);
    for (int i = 0; i < porukane::kCardCount; ++i) {
        form.box[i].visible = false;
        form.box[i].enabled = false;
    }
}

}  // namespace

int main() {
    using namespace porukane;
    return runBoardWindow(boardLayout(), {loadCleared, box_Click, Timer_Timer});
}
