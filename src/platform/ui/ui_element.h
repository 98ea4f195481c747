// UiElement: the base of every UI component; it tells the Ui service when one appears or goes away.
// Cost: one service lookup per enable or disable; nothing per frame.
#pragma once

#include "platform/scene/component.h"

class UiElement : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};
