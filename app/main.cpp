// The school executable.
#include "game_app.h"
#include "platform/app/app.h"

int main(int argc, char** argv) { return RunApp(argc, argv, MakeGameHooks()); }
