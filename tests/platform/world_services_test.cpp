#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace {

std::vector<std::string> journal;

// Services that note when they are made and gone, and which world made them.
template <int N>
struct Noted : Service {
    explicit Noted(World& w) : world(&w) { journal.push_back("make " + std::to_string(N)); }
    ~Noted() override { journal.push_back("gone " + std::to_string(N)); }
    World* world;
};

// Makes another service from its constructor: that one is filed first.
struct Maker : Service {
    explicit Maker(World& w) : inner(&w.GetOrCreate<Noted<7>>()) { journal.push_back("make maker"); }
    Noted<7>* inner;
};

struct Host : Component {};

// Notes the component callbacks a service gets, to show their order across services.
template <int N>
struct Listener : Service {
    explicit Listener(World&) {}
    void OnComponentDestroyed(Component&) override { journal.push_back("destroyed at " + std::to_string(N)); }
};

class WorldServices : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(WorldServices, AServiceIsMadeOnFirstUseOncePerWorld) {
    World a;
    EXPECT_TRUE(journal.empty());
    Noted<1>& first = a.GetOrCreate<Noted<1>>();
    EXPECT_EQ(&first, &a.GetOrCreate<Noted<1>>());
    EXPECT_EQ(first.world, &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"make 1"}));

    // Another world asks for the types the other way round: each finds its own, of the right type.
    World b;
    Noted<2>& b2 = b.GetOrCreate<Noted<2>>();
    Noted<1>& b1 = b.GetOrCreate<Noted<1>>();
    EXPECT_NE(&b1, &first);
    EXPECT_EQ(b1.world, &b);
    EXPECT_EQ(b2.world, &b);
    EXPECT_EQ(&a.GetOrCreate<Noted<1>>(), &first);
    Noted<2>& a2 = a.GetOrCreate<Noted<2>>();
    EXPECT_NE(&a2, &b2);
    EXPECT_EQ(a2.world, &a);
    EXPECT_EQ(&b.GetOrCreate<Noted<2>>(), &b2);
    EXPECT_EQ(journal, (std::vector<std::string>{"make 1", "make 2", "make 1", "make 2"}));
}

TEST_F(WorldServices, ServicesGoWithTheirWorldAndANewWorldMakesItsOwn) {
    // The same storage twice: the second world must not find the first one's services.
    std::optional<World> world;
    world.emplace();
    World* address = &*world;
    world->GetOrCreate<Noted<3>>();
    world.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"make 3", "gone 3"}));
    world.emplace();
    ASSERT_EQ(&*world, address);
    Noted<3>& again = world->GetOrCreate<Noted<3>>();
    EXPECT_EQ(again.world, address);
    EXPECT_EQ(journal, (std::vector<std::string>{"make 3", "gone 3", "make 3"}));
}

TEST_F(WorldServices, AServiceMadeByAnotherIsFoundAndFiledFirst) {
    World w;
    w.GetOrCreate<Listener<1>>();
    Maker& maker = w.GetOrCreate<Maker>();
    EXPECT_EQ(maker.inner, &w.GetOrCreate<Noted<7>>());
    w.GetOrCreate<Listener<2>>();
    EXPECT_EQ(journal, (std::vector<std::string>{"make 7", "make maker"}));
    journal.clear();
    // Callbacks reach the services in the order they were made.
    GameObject* o = w.CreateObject("O");
    o->AddComponent<Host>();
    w.DestroyImmediate(o);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed at 1", "destroyed at 2"}));
}

}  // namespace
