// ぽるかね: hands the board window's layout and its three handlers to the platform.
#include "board/form_load.h"
#include "motion/timer_timer.h"
#include "platform/board_app.h"
#include "rules/box_click.h"

int main() {
    using namespace porukane;
    return runBoardWindow(boardLayout(), {Form_Load, box_Click, Timer_Timer});
}
