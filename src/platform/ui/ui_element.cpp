/*
 * Marks the Ui changed on enable and disable; an override must call through to keep that.
 */
#include "platform/ui/ui_element.h"

#include "platform/scene/world.h"
#include "platform/ui/ui.h"

void UiElement::OnEnable() { world().GetOrCreate<Ui>().MarkChanged(); }
void UiElement::OnDisable() { world().GetOrCreate<Ui>().MarkChanged(); }
