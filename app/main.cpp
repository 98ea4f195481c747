// The school executable.
#include "game_types.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    AppHooks hooks;
    hooks.registerTypes = RegisterGameTypes;
    return RunApp(argc, argv, hooks);
}
