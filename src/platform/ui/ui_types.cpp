/*
 * Gives the UI components and their enumerations the string names by which scene data and
 * reflection reach them. It runs as one pass behind a single guard: enumerations first, then each
 * component with the fields and methods it exposes. Members not listed, such as a button's code
 * listeners or a rect's laid-out position, are runtime state and stay out of that data.
 */
#include "platform/ui/ui_types.h"

#include "platform/serial/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/world_panel.h"

void RegisterUiTypes() {
    // Canvas stands for the whole set, so a repeated call stops here. A type added below needs no
    // check of its own, but Canvas must not be registered elsewhere first, or everything else
    // would be skipped.
    if (Registry::Get().Find(typeid(Canvas))) return;
    // Each string is paired with its value explicitly, so reordering the enumerators keeps the
    // names right, while changing a string breaks data that uses the old one.
    RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                  {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                   {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    RegisterEnum<TextAlign>(
        "TextAlign", {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    RegisterEnum<FillMethod>("FillMethod", {{"None", FillMethod::None},
                                            {"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial360", FillMethod::Radial360}});
    RegisterEnum<FillOrigin>("FillOrigin", {{"Left", FillOrigin::Left},
                                            {"Right", FillOrigin::Right},
                                            {"Top", FillOrigin::Top},
                                            {"Bottom", FillOrigin::Bottom}});
    RegisterType<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
        t.Field("scaleMode", &Canvas::scaleMode);
        t.Field("referenceResolution", &Canvas::referenceResolution).Above(0);
        t.Field("match", &Canvas::match);
        t.Field("constantScale", &Canvas::constantScale).Above(0);
        t.Field("sortOrder", &Canvas::sortOrder);
    });
    RegisterType<UiRect>("UiRect", [](TypeBuilder<UiRect>& t) {
        t.Field("anchorMin", &UiRect::anchorMin);
        t.Field("anchorMax", &UiRect::anchorMax);
        t.Field("pivot", &UiRect::pivot);
        t.Field("anchoredPosition", &UiRect::anchoredPosition);
        t.Field("size", &UiRect::size);
    });
    RegisterType<UiText>("UiText", [](TypeBuilder<UiText>& t) {
        t.Field("text", &UiText::text);
        t.Field("fontSize", &UiText::fontSize).Above(0);
        t.Field("color", &UiText::color);
        t.Field("alignment", &UiText::alignment);
        t.Field("bold", &UiText::bold);
        // Bound by name, so it can be called through the registry as well as directly.
        t.Method("SetText", &UiText::SetText);
    });
    RegisterType<UiImage>("UiImage", [](TypeBuilder<UiImage>& t) {
        t.Field("color", &UiImage::color);
        t.Field("sprite", &UiImage::sprite);
        t.Field("fillMethod", &UiImage::fillMethod);
        t.Field("fillOrigin", &UiImage::fillOrigin);
        // No bound is set here; readers go through fill(), which clamps, so 1.2 reads as 1.
        t.Field("fillAmount", &UiImage::fillAmount);
        t.Field("fillClockwise", &UiImage::fillClockwise);
        t.Field("raycastTarget", &UiImage::raycastTarget);
        t.Method("SetFillAmount", &UiImage::SetFillAmount);
    });
    RegisterType<UiButton>("UiButton", [](TypeBuilder<UiButton>& t) {
        t.Field("interactable", &UiButton::interactable);
        // The action lists are registered like plain fields, which lets a scene file supply what
        // the button does.
        t.Field("onClick", &UiButton::onClick);
        t.Field("onPointerDown", &UiButton::onPointerDown);
        t.Field("onPointerUp", &UiButton::onPointerUp);
        t.Field("normalTint", &UiButton::normalTint);
        t.Field("pressedTint", &UiButton::pressedTint);
        t.Field("disabledTint", &UiButton::disabledTint);
        t.Method("SetInteractable", &UiButton::SetInteractable);
    });
    RegisterType<WorldPanel>("WorldPanel", [](TypeBuilder<WorldPanel>& t) {
        t.Field("target", &WorldPanel::target);
        t.Field("worldOffset", &WorldPanel::worldOffset);
    });
}
