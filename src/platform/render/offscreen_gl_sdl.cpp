#include <SDL2/SDL.h>

#include <string>

#include "platform/render/offscreen_gl.h"

std::unique_ptr<OffscreenGl> OffscreenGl::Open(std::string& error) {
    // The offscreen driver needs no display; restore the hint so a later window picks its own driver.
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string kept = previous ? previous : "";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? kept.c_str() : nullptr);
    if (init != 0) {
        error = std::string("no offscreen video driver: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window =
        SDL_CreateWindow("school offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("no offscreen GL surface: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    gl->window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    gl->context_ = context;
    return gl;
}

OffscreenGl::~OffscreenGl() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool OffscreenGl::AnyCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }
