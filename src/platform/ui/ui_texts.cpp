/*
 * Builds a path-to-text object; if two elements share a path, only the later one's text remains.
 */
#include "platform/ui/ui_texts.h"

#include "platform/scene/world.h"
#include "platform/ui/ui_text.h"

nlohmann::json ActiveUiTexts(World& world) {
    nlohmann::json texts = nlohmann::json::object();
    for (UiText* text : world.FindAll<UiText>()) texts[text->transform().Path()] = text->text;
    return texts;
}
