// Scene file load: a school-sized file of a few hundred objects, parsed, built, bound and started.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_allocs.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"

namespace {

// Times LoadSceneText on a generated JSON school, again and again in one world. Register ties the
// names used in the JSON to Desk's members, MakeScene writes the text, and a template loader
// supplies the board that each room asks for. Types and loader must both be in place before the
// first load. The built school is destroyed between passes with the timer paused.
struct Desk : Component {
    int price = 10;
    float speed = 1;
    Vec3 offset{0};
    RgbaF colour;
    Ref<GameObject> room;
    Ref<Transform> seat;
    ActionList onBuy;
    void Buy() { onBuy.Invoke(); }
    // Mark and Add do nothing; they give the action lists one target without an argument and one
    // that takes an int.
    void Mark() {}
    void Add(int) {}
};

// These strings must match the keys and method names in the JSON of MakeScene and of the board
// template.
void Register() {
    RegisterType<Desk>("BenchDesk", [](TypeBuilder<Desk>& t) {
        t.Field("price", &Desk::price);
        t.Field("speed", &Desk::speed);
        t.Field("offset", &Desk::offset);
        t.Field("colour", &Desk::colour);
        t.Field("room", &Desk::room);
        t.Field("seat", &Desk::seat);
        t.Field("onBuy", &Desk::onBuy);
        t.Method("Mark", &Desk::Mark);
        t.Method("Add", &Desk::Add);
    });
}

// `rooms` rooms of 15 desks, each desk with a seat child: 1 + rooms * 31 objects, every desk with two
// references and a two-call action list, every room with one template instance.
std::string MakeScene(int rooms) {
    std::string s = R"({"objects": [{"name": "School", "children": [)";
    for (int r = 0; r < rooms; ++r) {
        const std::string room = "Room" + std::to_string(r);
        s += (r ? "," : "") + std::string(R"({"name": ")") + room + R"(", "position": [)" +
             std::to_string(r * 10) + R"(, 0, 0], "children": [{"template": "board", "name": "Board"})";
        for (int d = 0; d < 15; ++d) {
            const std::string desk = "Desk" + std::to_string(d);
            // Desk names repeat in every room, so references use the full path: desk 3 of room 2
            // has its seat at School/Room2/Desk3/Seat and a price of 103.
            const std::string path = "School/" + room + "/" + desk;
            s +=
                R"(, {"name": ")" + desk + R"(", "position": [)" + std::to_string(d) +
                R"(, 0, 1], "rotation": [0, 90, 0], "components": [{"type": "BenchDesk", "price": )" +
                std::to_string(100 + d) +
                R"(, "speed": 1.5, "offset": [0, 0.5, 0], "colour": "#8a5a2b", "room": "School/)" + room +
                R"(", "seat": ")" + path + R"(/Seat", "onBuy": [{"target": ")" + path +
                R"(", "method": "Mark"}, {"target": "#self", "method": "Add", "arg": 3}]}], "children": [{"name": "Seat", "position": [0, 0, -0.5]}]})";
        }
        // Closes the room's child list and the room. The board always comes first in that list,
        // which is why each desk can start with a comma.
        s += "]}";
    }
    return s + "]}]}";
}

// Goal: <= 5 ms for a 311-object scene (the school's size), start-up budget.
void BM_LoadScene(benchmark::State& state) {
    // The library calls this function once per repetition or more, so RegisterType has to accept
    // the same type again.
    Register();
    const std::string text = MakeScene(static_cast<int>(state.range(0)));
    World world;
    // Answers any template name with the same in-memory text, so no template file is read during
    // the timed load.
    world.SetTemplateLoader([](World& w, const std::string& name) -> GameObject* {
        std::string error;
        return LoadTemplateText(
            w, R"({"object": {"name": "Board", "components": [{"type": "BenchDesk", "seat": "#root/Chalk"}],
            "children": [{"name": "Chalk"}]}})",
            "templates/" + name + ".json", name, error);
    });
    std::string error;
    const AllocsPerIteration allocs(state);
    for (auto _ : state) {
        if (!LoadSceneText(world, text, "bench.json", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The next pass loads into this same world, so the old school goes first, outside the
        // measured time.
        state.PauseTiming();
        world.DestroyImmediate(world.Find("School"));
        world.Frame(0.016f, 0.016f);  // reclaims the memory
        state.ResumeTiming();
    }
    // For 10 rooms this is 311: the school, plus 10 rooms with 15 desks and 15 seats each. The
    // board instances and their chalk are not counted.
    state.counters["objects"] = static_cast<double>(1 + state.range(0) * 31);
}
BENCHMARK(BM_LoadScene)->Arg(10)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
