/*
 * The desktop window on SDL2: it owns the SDL window, the GL context and the renderer, and feeds
 * the world's Input and RenderService. Open builds these in order of dependence and the destructor
 * takes them down in reverse. In each frame BeginFrame drains the events and measures the time,
 * the caller draws, and EndFrame swaps the buffers and waits if needed. Mouse and finger positions
 * are converted to drawable pixels before they reach Input, so a resize must refresh the scale and
 * the sizes together.
 */
#include "platform/app/window_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/app/window_keys_sdl.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<Window> OpenWindow(World& world, const WindowSettings& settings, std::string& error) {
    return SdlWindow::Open(world, settings, error);
}

SdlWindow::SdlWindow(World& world, const WindowSettings& settings) : world_(world), settings_(settings) {}

std::unique_ptr<SdlWindow> SdlWindow::Open(World& world, const WindowSettings& settings, std::string& error) {
    // Touches come as touches only; synthesized mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Hold the GL library for the whole process (see the destructor).
    static const bool glPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glPinned;
    // From here on an early return destroys this half-built object, so the destructor has to cope
    // with a missing renderer, context or window.
    std::unique_ptr<SdlWindow> w(new SdlWindow(world, settings));
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 1), std::max(settings.height, 1),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(Win(w->window_));
    if (!w->context_) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Remembers whether the driver really accepted vsync, not just whether it was asked for;
    // EndFrame relies on this to decide if it must pace the frames itself.
    w->vsyncOn_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    w->renderer_ = Renderer::Create(error);
    if (!w->renderer_) return nullptr;
    w->UpdateSize();
    if (settings.openAudio) world.GetOrCreate<Audio>().Open(AudioBackendKind::Auto);
    // Taken last, so the time spent opening the window and audio is not counted in the first
    // frame.
    w->lastTicks_ = SDL_GetPerformanceCounter();
    return w;
}

SdlWindow::~SdlWindow() {
    // The service drops its pointer to the renderer before the renderer is destroyed.
    world_.GetOrCreate<RenderService>().SetOutput(nullptr, 0, 0);
    renderer_.reset();  // its GL objects go while the context lives
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    // The video subsystem and the GL library stay loaded until the process ends: unloading the GL driver
    // makes Mesa leave what it allocated behind, and a new window would pay ~0.3 s to load it again.
    if (window_) SDL_DestroyWindow(Win(window_));
}

// Window size is in points and drawable size in pixels. On a high-density display 1280 points may
// be 2560 pixels, giving a scale of 2, so a click at x = 100 lands on pixel 200. Sizes are kept at
// 1 or more, and a zero window size falls back to a scale of 1.
void SdlWindow::UpdateSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(Win(window_), &w, &h);
    SDL_GL_GetDrawableSize(Win(window_), &pw, &ph);
    drawable_[0] = std::max(pw, 1);
    drawable_[1] = std::max(ph, 1);
    pointScale_ = Vec2(w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f,
                       h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f);
    world_.GetOrCreate<Input>().SetScreenSize(drawable_[0], drawable_[1]);
    world_.GetOrCreate<RenderService>().SetOutput(renderer_.get(), drawable_[0], drawable_[1]);
}

Vec2 SdlWindow::ToPixels(int x, int y) const {
    return Vec2(static_cast<float>(x), static_cast<float>(y)) * pointScale_;
}

// Runs when focus is lost, since the key-up events may then go to another window and the game
// would see the keys as held for good. It sends the missing releases and clears the held state, so
// a second call sends nothing.
void SdlWindow::ReleaseAll() {
    Input& input = world_.GetOrCreate<Input>();
    for (int k = 0; k < kKeyCount; ++k)
        if (held_[static_cast<size_t>(k)]) input.PushKey(static_cast<Key>(k), false);
    held_.reset();
    if (mouseDown_) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        input.PushPointer(kMousePointerId, ToPixels(x, y), PointerAction::Up);
        mouseDown_ = false;
    }
}

void SdlWindow::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Input& input = world_.GetOrCreate<Input>();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key gives a single press.
            if (e.key.repeat) break;
            const Key k = KeyFromScancode(e.key.keysym.scancode);
            const bool down = e.type == SDL_KEYDOWN;
            held_[static_cast<size_t>(k)] = down;
            input.PushKey(k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events made up from touches are skipped because the finger events already
            // report them; of the real buttons, the left one acts as the pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            input.PushPointer(kMousePointerId, ToPixels(e.button.x, e.button.y),
                              mouseDown_ ? PointerAction::Down : PointerAction::Up);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts as a drag: without a held button no move is sent.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            input.PushPointer(kMousePointerId, ToPixels(e.motion.x, e.motion.y), PointerAction::Move);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised to the window.
            const Vec2 at(e.tfinger.x * static_cast<float>(drawable_[0]),
                          e.tfinger.y * static_cast<float>(drawable_[1]));
            const PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                    : e.type == SDL_FINGERUP ? PointerAction::Up
                                                             : PointerAction::Move;
            // The finger's id serves as the pointer id, which keeps simultaneous touches apart.
            input.PushPointer(static_cast<int64_t>(e.tfinger.fingerId), at, a);
            break;
        }
        default:
            break;
    }
}

bool SdlWindow::BeginFrame(float& dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    frameStart_ = now;
    // With a maxFrameTime of 0.1, a stall of 2 s counts as 0.1 s. The lower bound keeps dt above
    // zero for code that divides by it.
    dt = static_cast<float>(std::clamp(seconds, 1e-4, static_cast<double>(settings_.maxFrameTime)));
    return !closed_;
}

void SdlWindow::EndFrame() {
    SDL_GL_SwapWindow(Win(window_));
    // A target frame rate below the display's (or no vsync at all): wait out the rest of the frame.
    int target = world_.clock().targetFrameRate;
    // With no target set, vsync paces the frames through the swap; without vsync the loop would
    // spin freely, so 60 is used.
    if (target <= 0 && !vsyncOn_) target = 60;
    if (target <= 0) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Time left since BeginFrame, with drawing and the swap already counted. For a target of 50
    // the frame is 20 ms; if 8 ms are used, 12 ms remain.
    const double left =
        1.0 / target - static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / frequency;
    // SDL_Delay takes whole milliseconds, so the fraction is cut off and a remainder of 1 ms or
    // less is not waited for.
    if (left > 0.001) SDL_Delay(static_cast<uint32_t>(left * 1000));
}
