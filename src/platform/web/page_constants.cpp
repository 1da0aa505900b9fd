// The page's constants, for the build alone: a module of its own that node runs at build time
// (scripts/lib/web-constants.mjs) to write board-constants.js, so that core.wasm, which the first
// frame waits for, carries none of it.
#include "drawing/board_drawing.h"
#include "platform/web/json_writer.h"
#include "platform/web/page_table.h"

using namespace porukane;
using namespace porukane::page;

// What the page needs to know of the core, as JSON: the board's size, the core's file, the site's
// pictures by the core's numbering (and their denser sets) and those the first frame waits for, the
// texts' face, the table's fields, the draws' kinds and the texts' roles.
extern "C" __attribute__((used, visibility("default"))) const char* porukane_page_constants() {
    static JsonWriter json;
    json.clear();
    json.raw("{");
    json.object("board", {{"width", kClientWidthPx}, {"height", kClientHeightPx}});
    json.object("core", {{"file", kCoreFile}});
    json.field("pictures");
    json.raw("{");
    // The files of one density: the laid-out ones' own types, the denser sets' WebP.
    auto files = [](int density) {
        json.raw("[");
        for (int p = 0; p < kPictureCount; ++p) {
            if (p) json.raw(",");
            if (!kPictureNames[p]) {
                json.raw("null");
                continue;
            }
            json.raw("\"");
            json.raw(kPictureNames[p]);
            if (density > 1) {
                json.raw("@");
                json.number(density);
                json.raw("x");
            }
            json.raw(".");
            json.raw(density > 1 ? kDenserType : kPictureTypes[p]);
            json.raw("\"");
        }
        json.raw("]");
    };
    json.field("files");
    files(1);
    // By density from 2: denser[0] is the 2x set.
    json.field("denser");
    json.raw("[");
    for (int density = 2; density <= kDensestPicture; ++density) {
        if (density > 2) json.raw(",");
        files(density);
    }
    json.raw("]");
    json.field("first");
    json.raw("[");
    for (std::size_t k = 0; k < kFirstFramePictures.size(); ++k) {
        if (k) json.raw(",");
        json.number(static_cast<int>(kFirstFramePictures[k]));
    }
    json.raw("]}");
    json.object("face", {{"file", kFaceFile}, {"family", kFaceFamily}});
    json.field("table");
    json.raw("{");
    json.fields("header", header::kNames);
    json.fields("region", region::kNames);
    json.fields("draw", draw::kNames);
    json.raw("}");
    json.object("drawKinds", {{"fill", static_cast<int>(DrawKind::Fill)},
                              {"picture", static_cast<int>(DrawKind::Picture)},
                              {"text", static_cast<int>(DrawKind::Text)}});
    json.object("textRoles", {{"label", static_cast<int>(TextRole::Label)},
                              {"score", static_cast<int>(TextRole::Score)}});
    json.raw("}");
    return json.text();
}
