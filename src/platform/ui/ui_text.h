// UiText: a line of text drawn in its rect (the renderer shapes and draws it).
// Cost: plain data; nothing runs per frame.
#pragma once

#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/ui/ui_element.h"

enum class TextAlign { Left, Center, Right };

class UiText : public UiElement {
public:
    std::string text;
    float fontSize = 36;                      ///< Line height. [canvas units] [Limit: > 0]
    RgbaF color{1, 1, 1, 1};                  ///< [0..1] per channel
    TextAlign alignment = TextAlign::Center;  ///< Horizontal, inside the rect; vertically always centred.
    bool bold = false;

    void SetText(std::string_view t) { text.assign(t.data(), t.size()); }
};
