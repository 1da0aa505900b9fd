// A small JSON writer for the page's constants (page_constants.cpp), whose numbers are all whole
// and whose strings need no escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "board/decimal_text.h"

namespace porukane {

class JsonWriter {
  public:
    void raw(const char* s) {
        while (*s && length_ + 1 < sizeof text_) text_[length_++] = *s++;
        text_[length_] = 0;
    }
    void number(std::int64_t v) { raw(decimalText(v).c_str()); }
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
