// A small JSON writer for the page's core: enough for its constants and the board state for
// tests, whose numbers are all whole and whose strings need no escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "drawing/board_drawing.h"

namespace porukane {

class JsonWriter {
  public:
    void raw(const char* s) {
        while (*s && length_ + 1 < sizeof text_) text_[length_++] = *s++;
        text_[length_] = 0;
    }
    void number(std::int64_t v) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        std::uint64_t u =
            negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) digits[n++] = '-';
        char out[24];
        for (int k = 0; k < n; ++k) out[k] = digits[n - 1 - k];
        out[n] = 0;
        raw(out);
    }
    void boolean(bool b) { raw(b ? "true" : "false"); }
    // A string of plain characters: letters, digits, spaces, dots, dashes, nothing to escape.
    void string(const char* s) {
        raw("\"");
        raw(s);
        raw("\"");
    }
    // A field's name, after a comma unless it is the first of its object.
    void field(const char* name) {
        if (length_ > 0 && text_[length_ - 1] != '{' && text_[length_ - 1] != '[') raw(",");
        string(name);
        raw(":");
    }
    // An object of names and whole numbers, or of names and strings.
    void object(const char* name,
                std::initializer_list<std::pair<const char*, std::int64_t>> members) {
        field(name);
        raw("{");
        for (const auto& [key, value] : members) {
            field(key);
            number(value);
        }
        raw("}");
    }
    void object(const char* name,
                std::initializer_list<std::pair<const char*, const char*>> members) {
        field(name);
        raw("{");
        for (const auto& [key, value] : members) {
            field(key);
            string(value);
        }
        raw("}");
    }
    // An object of the names given, numbered in order, and its size.
    template <std::size_t N>
    void fields(const char* name, const char* const (&names)[N]) {
        field(name);
        raw("{");
        for (std::size_t k = 0; k < N; ++k) {
            field(names[k]);
            number(static_cast<std::int64_t>(k));
        }
        field("size");
        number(N);
        raw("}");
    }
    // "x":..,"y":..,"w":..,"h":.. of a rectangle of whole pixels.
    void rectFields(const TargetRect& r) {
        field("x");
        number(r.x);
        field("y");
        number(r.y);
        field("w");
        number(r.w);
        field("h");
        number(r.h);
    }
    void rect(const TargetRect& r) {
        raw("{");
        rectFields(r);
        raw("}");
    }
    void clear() {
        length_ = 0;
        text_[0] = 0;
    }
    const char* text() const { return text_; }

  private:
    char text_[4096];
    std::size_t length_ = 0;
};
}  // namespace porukane
