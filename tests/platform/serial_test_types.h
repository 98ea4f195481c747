// Component and record types the scene-loader tests load, dump and call, and an in-memory template
// loader. Shared by serial_test.cpp, serial_errors_test.cpp and serial_fuzz_test.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"

namespace serial_test {

enum class Mood { Calm, Busy, Angry };

// Writes every call it receives, so a test reads what an action list did.
struct Receiver : Component {
    std::vector<std::string> log;
    void Ping() { log.push_back("Ping"); }
    void SetCount(int v) { log.push_back("SetCount " + std::to_string(v)); }
    void SetSpeed(float v) { log.push_back(Format("SetSpeed %.2f", v)); }
    void SetFlag(bool v) { log.push_back(v ? "SetFlag true" : "SetFlag false"); }
    void Say(const std::string& s) { log.push_back("Say " + s); }
    void Take(GameObject* o) { log.push_back("Take " + (o ? o->name : std::string("null"))); }
    void Meet(Receiver* r) { log.push_back("Meet " + (r ? r->gameObject().name : std::string("null"))); }
};

struct Sound {
    std::string clip;
    float volume = 1;
};

// A record with a bound method, as a manager's sound table.
struct AudioTable {
    std::vector<Sound> sounds;
    std::vector<std::string> played;
    void PlayAudio(int index) {
        played.push_back(index >= 0 && index < static_cast<int>(sounds.size())
                             ? sounds[static_cast<size_t>(index)].clip
                             : "?");
    }
};

struct Row {
    std::string title;
    int price = 0;
    ActionList onBuy;
};

// One field of every kind.
struct Probe : Component {
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "default";
    Vec2 size{1, 2};
    Vec3 offset{0};
    RgbaF tint;
    Rgba32 tint32;
    Mood mood = Mood::Calm;
    LayerMask mask;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Receiver> receiver;
    Template spawn;
    AudioTable audio;
    std::vector<int> numbers;
    std::vector<Row> rows;
    std::vector<Ref<GameObject>> targets;
    ActionList onUse;

    void Use() { onUse.Invoke(); }
    void Buy(int row) {
        if (row >= 0 && row < static_cast<int>(rows.size())) rows[static_cast<size_t>(row)].onBuy.Invoke();
    }
};

// Notes in a journal object's Receiver what it saw when it was created: its forward reference must
// already be bound then, and a failed load must never get this far.
struct Starter : Component {
    Ref<Receiver> journal;
    Ref<GameObject> peer;
    void OnCreate() override {
        if (Receiver* j = journal.Get())
            j->log.push_back("create sees " + (peer ? peer->name : std::string("null")));
    }
    void OnDestroy() override {
        if (Receiver* j = journal.Get()) j->log.push_back("destroy");
    }
};

// Cannot be copied, so it may sit in scenes but not in templates.
struct Unique : Component {
    std::unique_ptr<int> value;
};

// Holders come before the records and enumerations their fields name: the order does not matter.
inline void RegisterTypes() {
    RegisterType<Probe>("TestProbe", [](TypeBuilder<Probe>& t) {
        t.Field("count", &Probe::count);
        t.Field("speed", &Probe::speed).AtLeast(0).AtMost(100);
        t.Field("flag", &Probe::flag);
        t.Field("label", &Probe::label);
        t.Field("size", &Probe::size).Above(0);
        t.Field("offset", &Probe::offset);
        t.Field("tint", &Probe::tint);
        t.Field("tint32", &Probe::tint32);
        t.Field("mood", &Probe::mood);
        t.Field("mask", &Probe::mask);
        t.Field("target", &Probe::target);
        t.Field("anchor", &Probe::anchor);
        t.Field("receiver", &Probe::receiver);
        t.Field("spawn", &Probe::spawn);
        t.Field("audio", &Probe::audio);
        t.Field("numbers", &Probe::numbers).AtLeast(0);
        t.Field("rows", &Probe::rows);
        t.Field("targets", &Probe::targets);
        t.Field("onUse", &Probe::onUse);
        t.Method("Use", &Probe::Use);
        t.Method("Buy", &Probe::Buy);
    });
    RegisterType<Receiver>("TestReceiver", [](TypeBuilder<Receiver>& t) {
        t.Method("Ping", &Receiver::Ping);
        t.Method("SetCount", &Receiver::SetCount);
        t.Method("SetSpeed", &Receiver::SetSpeed);
        t.Method("SetFlag", &Receiver::SetFlag);
        t.Method("Say", &Receiver::Say);
        t.Method("Take", &Receiver::Take);
        t.Method("Meet", &Receiver::Meet);
    });
    RegisterType<AudioTable>("TestAudio", [](TypeBuilder<AudioTable>& t) {
        t.Field("sounds", &AudioTable::sounds);
        t.Method("PlayAudio", &AudioTable::PlayAudio);
    });
    RegisterType<Sound>("TestSound", [](TypeBuilder<Sound>& t) {
        t.Field("clip", &Sound::clip);
        t.Field("volume", &Sound::volume).Range(0, 1);
    });
    RegisterType<Row>("TestRow", [](TypeBuilder<Row>& t) {
        t.Field("title", &Row::title);
        t.Field("price", &Row::price);
        t.Field("onBuy", &Row::onBuy);
    });
    RegisterType<Unique>("TestUnique");
    RegisterType<Starter>("TestStarter", [](TypeBuilder<Starter>& t) {
        t.Field("journal", &Starter::journal);
        t.Field("peer", &Starter::peer);
    });
    RegisterEnum<Mood>("TestMood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}, {"Angry", Mood::Angry}});
}

/// Template files by name, served to the world from memory as "templates/<name>.json".
using TemplateTexts = std::map<std::string, std::string>;

inline void ServeTemplates(World& world, const TemplateTexts& texts) {
    world.SetTemplateLoader([&texts](World& w, const std::string& name) -> GameObject* {
        auto it = texts.find(name);
        if (it == texts.end()) return nullptr;
        std::string error;
        return LoadTemplateText(w, it->second, "templates/" + name + ".json", name, error);
    });
}

inline const std::vector<std::string> kLayers = {"Default", "Player", "Trigger"};

}  // namespace serial_test
