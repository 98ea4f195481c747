// TansacmelRandomizer: dresses a figure on its first tick with one random shirt, pair of trousers and
// backpack among its variants (child objects, inactive on the template).
// Cost: three draws once; nothing per frame.
#pragma once

#include <vector>

#include "platform/scene/game_object.h"

class TansacmelRandomizer : public Component {
public:
    std::vector<Ref<GameObject>> shirts;    ///< Shirt variants; one is switched on.
    std::vector<Ref<GameObject>> pants;     ///< Trouser variants.
    std::vector<Ref<GameObject>> backpack;  ///< Backpack variants.

protected:
    void FirstTick() override;
};
