#include "students/tansacmel_randomizer.h"

#include "platform/scene/world.h"

void TansacmelRandomizer::FirstTick() {
    Random& random = world().random();
    // Every draw first, then the activations, in the order shirt, trousers, backpack; an empty list
    // draws nothing. Nothing is switched off.
    auto draw = [&random](const std::vector<Ref<GameObject>>& list) {
        return list.empty() ? -1 : random.Range(0, static_cast<int>(list.size()));
    };
    const int i = draw(shirts);
    const int j = draw(pants);
    const int k = draw(backpack);
    auto wear = [](const std::vector<Ref<GameObject>>& list, int index) {
        if (index < 0) return;
        if (GameObject* o = list[static_cast<size_t>(index)].Get()) o->SetActive(true);
    };
    wear(shirts, i);
    wear(pants, j);
    wear(backpack, k);
}
