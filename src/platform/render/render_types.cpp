/*
 * Registers CharacterLook with the type registry, tying each member to the string name it is known
 * by; height alone carries a bound, Above(0).
 */
#include "platform/render/character_look.h"
#include "platform/serial/registry.h"

void RegisterRenderTypes() {
    RegisterType<CharacterLook>("CharacterLook", [](TypeBuilder<CharacterLook>& t) {
        t.Field("shirt", &CharacterLook::shirt);
        t.Field("trousers", &CharacterLook::trousers);
        t.Field("skin", &CharacterLook::skin);
        t.Field("hair", &CharacterLook::hair);
        t.Field("height", &CharacterLook::height).Above(0);
        t.Field("randomColors", &CharacterLook::randomColors);
    });
}
