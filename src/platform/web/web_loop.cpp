// The browser's outer loop: the page calls one step a frame (requestAnimationFrame). The steps
// are the desktop's: the events waiting, the ticks due by the page's clock, drawing what changed.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "input/hit_test.h"
#include "platform/board_app.h"

namespace porukane {

namespace {

// The browser draws once a frame, so the drawing may happen at any step. At 60 frames a second
// a frame holds one or two of the 64 ticks; ticks missed beyond a few frames' worth (a hidden
// tab gets no frames) are dropped, as after a stall on the desktop.
constexpr Pacing kFramePacing{0, 4};

// The ticks delivered so far, for the browser tests.
long long ticksDelivered = 0;
void (*timerHandler)(BoardWindow&, Services&) = nullptr;

std::unique_ptr<BoardApp>& theApp() {
    static std::unique_ptr<BoardApp> app;
    return app;
}

void frame() {
    BoardApp& app = *theApp();
    if (!app.handleWaiting()) {
        emscripten_cancel_main_loop();
        return;
    }
    app.advance(kFramePacing);
}

}  // namespace

int runBoardWindow(const Layout& layout, const Handlers& handlers) {
    // Keys go to the game only while the canvas has the focus, so the page's own keys keep working.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    timerHandler = handlers.Timer_Timer;
    Handlers counted = handlers;
    counted.Timer_Timer = [](BoardWindow& form, Services& services) {
        ++ticksDelivered;
        timerHandler(form, services);
    };
    theApp() = BoardApp::open(layout, counted);
    if (!theApp()) return 1;
    // Never returns: the browser calls frame() from now on.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}

}  // namespace porukane

// What the board shows, for the browser tests: the score, the board state, the ticks delivered,
// and each card's picture and place in client pixels. JSON; the text stays valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* porukane_board_state() {
    using namespace porukane;
    static std::string json;
    json.clear();
    if (!theApp()) return "null";
    const BoardWindow& form = theApp()->form();
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "{\"score\":\"%s\",\"scr\":%lld,\"flag\":%d,\"sel1\":%d,\"sel2\":%d,"
                  "\"banner\":%s,\"ticks\":%lld,",
                  form.SCORE.text.c_str(), static_cast<long long>(form.scr), form.flag, form.sel1,
                  form.sel2, form.Clear.visible ? "true" : "false", ticksDelivered);
    json += buf;
    for (const auto& [name, element] :
         {std::pair{"label", &form.Label}, {"scoreBox", &form.SCORE}}) {
        const RectPx r = elementRectPx(*element);
        std::snprintf(buf, sizeof buf, "\"%s\":{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f},",
                      name, r.x, r.y, r.w, r.h);
        json += buf;
    }
    json += "\"cards\":[";
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form.box[i];
        const RectPx r = elementRectPx(card);
        std::snprintf(buf, sizeof buf,
                      "%s{\"motif\":%d,\"picture\":%d,\"visible\":%s,\"enabled\":%s,"
                      "\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                      i ? "," : "", motifOf(i), static_cast<int>(card.picture),
                      card.visible ? "true" : "false", card.enabled ? "true" : "false", r.x, r.y,
                      r.w, r.h);
        json += buf;
    }
    json += "]}";
    return json.c_str();
}
