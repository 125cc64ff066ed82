/*
 * Checks how engine::Container hands out shared objects. BindInstance registers an object the
 * caller keeps, BindSingle runs a factory once and keeps its result, and a lookup that finds
 * nothing in a child container goes on to its parent. For an unbound type TryResolve answers null
 * and Resolve throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Config {
    int level = 3;
};
struct Player {
    explicit Player(Config& c) : config(c) {}
    Config& config;
};
}  // namespace

TEST(ContainerTest, BindsInstancesAndSinglesAndFallsBackToItsParent) {
    Container app;
    Config config;
    app.BindInstance(&config);
    int made = 0;
    app.BindSingle<Player>([&](Container& c) {
        ++made;
        return std::make_shared<Player>(c.Resolve<Config>());
    });
    EXPECT_EQ(made, 1);  // created at once, not on first resolve

    Container scene(&app);
    EXPECT_EQ(&scene.Resolve<Config>(), &config);
    // Player was built by the parent's factory, so its reference leads to the parent's Config.
    EXPECT_EQ(&scene.Resolve<Player>().config, &config);
    EXPECT_EQ(made, 1);

    Config local;
    scene.BindInstance(&local);
    // The child's own binding hides the parent's for lookups made through the child; the parent
    // still returns its own.
    EXPECT_EQ(&scene.Resolve<Config>(), &local);
    EXPECT_EQ(&app.Resolve<Config>(), &config);
}

TEST(ContainerTest, ResolvingSomethingUnboundNamesTheType) {
    Container c;
    EXPECT_EQ(c.TryResolve<Config>(), nullptr);
    try {
        c.Resolve<Config>();
        FAIL() << "expected ResolveError";
    } catch (const ResolveError& e) {
        EXPECT_NE(std::string(e.what()).find("Config"), std::string::npos) << e.what();
    }
}

namespace {
struct Panel : Component {};
}  // namespace

TEST(ContainerTest, ADestroyedSceneComponentResolvesAsEmptyAndIsLogged) {
    Runtime runtime;
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Container c;
    auto* panel = GameObject::Create("panel")->AddComponent<Panel>();
    c.BindInstance(panel);
    EXPECT_EQ(c.TryResolve<Panel>(), panel);
    Ref<Panel> held = c.ResolveRef<Panel>();
    // Nothing here unbinds the panel first. The container has to notice at the next lookup that
    // the component is gone, rather than return a dangling pointer.
    DestroyImmediate(&panel->gameObject());
    EXPECT_EQ(c.TryResolve<Panel>(), nullptr);
    EXPECT_FALSE(c.ResolveRef<Panel>());
    EXPECT_FALSE(held);
    EXPECT_FALSE(c.HasBinding<Panel>());
    Log::RemoveSink(sink);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Panel"), std::string::npos) << lines.back();
}
