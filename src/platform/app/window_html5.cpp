// HtmlWindow: the Window of a browser page: the page's canvas (#canvas) with a WebGL2 context, sized to
// its CSS box times the device pixel ratio, fed with multi-touch, mouse, keys and resizes through
// emscripten/html5.h. Frames come from the page's animation frames. It also gives the page a few reads
// (the HUD texts, the frame count) so a test can wait on states instead of sleeping.
// Cost: per frame two JS calls for the clock; events are handled as the browser delivers them.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/app/window.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_texts.h"

namespace {

constexpr const char* kCanvas = "#canvas";

// KeyboardEvent.code names the key's place, so WASD stays put on any layout.
Key KeyFromCode(std::string_view code) {
    struct Entry {
        const char* code;
        Key key;
    };
    static constexpr Entry kKeys[] = {
        {"KeyW", Key::W},         {"KeyA", Key::A},         {"KeyS", Key::S},
        {"KeyD", Key::D},         {"KeyQ", Key::Q},         {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"Digit1", Key::Digit1},  {"Digit2", Key::Digit2},  {"Digit3", Key::Digit3},
        {"Digit4", Key::Digit4},  {"Escape", Key::Escape},  {"Space", Key::Space},
    };
    for (const Entry& e : kKeys)
        if (code == e.code) return e.key;
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const int n = std::atoi(std::string(code.substr(1)).c_str());
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    }
    return Key::Other;
}

// Web Audio starts suspended until the player touches the page; emscripten's OpenAL resumes on the
// first touchstart, which a phone browser may not count as a gesture. Resume on the ends too.
// clang-format off
EM_JS(void, school_resume_audio_on_gestures, (), {
    const resume = function() {
        if (typeof AL === 'undefined' || !AL.contexts) return;
        for (const id in AL.contexts) {
            const c = AL.contexts[id];
            if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
        }
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function(name) {
        document.addEventListener(name, resume, { capture: true, passive: true });
    });
});
// clang-format on

class HtmlWindow;
HtmlWindow* gPageWindow = nullptr;  // the page has one canvas; its JS reads reach the window through this

class HtmlWindow final : public Window {
public:
    HtmlWindow(World& world, const WindowSettings& settings) : world_(world), settings_(settings) {}

    ~HtmlWindow() override {
        if (gPageWindow == this) gPageWindow = nullptr;
        emscripten_cancel_main_loop();
        world_.GetOrCreate<RenderService>().SetOutput(nullptr, 0, 0);
        renderer_.reset();
        if (context_) emscripten_webgl_destroy_context(context_);
    }

    bool Open(std::string& error) {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = false;
        attrs.depth = true;
        attrs.antialias = false;
        attrs.premultipliedAlpha = false;
        context_ = emscripten_webgl_create_context(kCanvas, &attrs);
        if (context_ <= 0) {
            error = "this browser gives no WebGL2 context";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        renderer_ = Renderer::Create(error);
        if (!renderer_) return false;
        UpdateSize();
        if (settings_.openAudio) {
            world_.GetOrCreate<Audio>().Open(AudioBackendKind::Auto);
            school_resume_audio_on_gestures();
        }
        Listen();
        lastMs_ = emscripten_get_now();
        gPageWindow = this;
        return true;
    }

    bool BeginFrame(float& dt) override {
        if (resized_) UpdateSize();
        const double now = emscripten_get_now();
        const double seconds = (now - lastMs_) / 1000.0;
        lastMs_ = now;
        dt = static_cast<float>(std::clamp(seconds, 1e-4, static_cast<double>(settings_.maxFrameTime)));
        ++frames_;
        return true;  // a page is never closed from inside
    }

    void EndFrame() override {}  // the browser shows the canvas when the animation frame returns

    int drawableWidth() const override { return drawable_[0]; }
    int drawableHeight() const override { return drawable_[1]; }

    void RunFrames(std::function<bool()> frame) override {
        frame_ = std::move(frame);
        emscripten_set_main_loop_arg(
            [](void* self) {
                auto* w = static_cast<HtmlWindow*>(self);
                if (!w->frame_()) emscripten_cancel_main_loop();
            },
            this, 0, false);
    }
    bool FramesRunAfterReturn() const override { return true; }

    long frames() const { return frames_; }
    World& world() { return world_; }

private:
    // The canvas's backing store follows its CSS box at the device's pixel ratio, so text stays sharp.
    void UpdateSize() {
        resized_ = false;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const double ratio = emscripten_get_device_pixel_ratio();
        drawable_[0] = std::max(1, static_cast<int>(cssW * ratio + 0.5));
        drawable_[1] = std::max(1, static_cast<int>(cssH * ratio + 0.5));
        emscripten_set_canvas_element_size(kCanvas, drawable_[0], drawable_[1]);
        cssToPixels_ = Vec2(cssW > 0 ? static_cast<float>(drawable_[0] / cssW) : 1.0f,
                            cssH > 0 ? static_cast<float>(drawable_[1] / cssH) : 1.0f);
        world_.GetOrCreate<Input>().SetScreenSize(drawable_[0], drawable_[1]);
        world_.GetOrCreate<RenderService>().SetOutput(renderer_.get(), drawable_[0], drawable_[1]);
    }

    Vec2 ToPixels(long x, long y) const {
        return Vec2(static_cast<float>(x), static_cast<float>(y)) * cssToPixels_;
    }

    void ReleaseAll() {
        Input& input = world_.GetOrCreate<Input>();
        for (int k = 0; k < kKeyCount; ++k)
            if (held_[static_cast<size_t>(k)]) input.PushKey(static_cast<Key>(k), false);
        held_.reset();
        if (mouseDown_) input.PushPointer(kMousePointerId, lastMouse_, PointerAction::Up);
        mouseDown_ = false;
    }

    void Listen() {
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                       [](int, const EmscriptenUiEvent*, void* self) -> EM_BOOL {
                                           static_cast<HtmlWindow*>(self)->resized_ = true;
                                           return false;
                                       });
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                     [](int, const EmscriptenFocusEvent*, void* self) -> EM_BOOL {
                                         static_cast<HtmlWindow*>(self)->ReleaseAll();
                                         return false;
                                     });
        auto onTouch = [](int type, const EmscriptenTouchEvent* e, void* self) -> EM_BOOL {
            static_cast<HtmlWindow*>(self)->Touch(type, *e);
            return true;  // no scrolling, no zoom, no mouse events made up from the touch
        };
        emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
        auto onMouse = [](int type, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
            return static_cast<HtmlWindow*>(self)->Mouse(type, *e);
        };
        emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
        emscripten_set_mousemove_callback(kCanvas, this, true, onMouse);
        auto onKey = [](int type, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
            return static_cast<HtmlWindow*>(self)->KeyEvent(type, *e);
        };
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    }

    void Touch(int type, const EmscriptenTouchEvent& e) {
        const PointerAction action = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerAction::Down
                                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerAction::Move
                                                                          : PointerAction::Up;
        Input& input = world_.GetOrCreate<Input>();
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) continue;
            input.PushPointer(static_cast<int64_t>(t.identifier), ToPixels(t.targetX, t.targetY), action);
        }
    }

    EM_BOOL Mouse(int type, const EmscriptenMouseEvent& e) {
        if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
        Input& input = world_.GetOrCreate<Input>();
        lastMouse_ = ToPixels(e.targetX, e.targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            mouseDown_ = true;
            input.PushPointer(kMousePointerId, lastMouse_, PointerAction::Down);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            if (!mouseDown_) return false;
            mouseDown_ = false;
            input.PushPointer(kMousePointerId, lastMouse_, PointerAction::Up);
        } else if (mouseDown_) {
            input.PushPointer(kMousePointerId, lastMouse_, PointerAction::Move);
        }
        return true;
    }

    EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent& e) {
        const Key k = KeyFromCode(e.code);
        if (k == Key::Other) return false;  // the browser keeps its own shortcuts
        if (e.repeat) return true;
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        held_[static_cast<size_t>(k)] = down;
        world_.GetOrCreate<Input>().PushKey(k, down);
        return true;
    }

    World& world_;
    WindowSettings settings_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::function<bool()> frame_;
    int drawable_[2] = {1, 1};
    Vec2 cssToPixels_{1};
    Vec2 lastMouse_{0};
    std::bitset<kKeyCount> held_;
    bool mouseDown_ = false;
    bool resized_ = false;
    double lastMs_ = 0;
    long frames_ = 0;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(World& world, const WindowSettings& settings, std::string& error) {
    auto w = std::make_unique<HtmlWindow>(world, settings);
    if (!w->Open(error)) return nullptr;
    return w;
}

bool DisplayAvailable() { return true; }

// --- reads for the page and its tests ---------------------------------------------------------------

/// Frames shown so far (0 before the first).
extern "C" EMSCRIPTEN_KEEPALIVE long school_frames() { return gPageWindow ? gPageWindow->frames() : 0; }

/// The active UI texts as a JSON object, path -> text. The pointer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* school_hud_json() {
    static std::string text;  // handed to the page, which copies it at once
    text = gPageWindow ? ActiveUiTexts(gPageWindow->world()).dump() : "{}";
    return text.c_str();
}
