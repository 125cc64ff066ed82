#include <gtest/gtest.h>

#include "engine/core/Container.h"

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
    EXPECT_EQ(&scene.Resolve<Player>().config, &config);
    EXPECT_EQ(made, 1);

    Config local;
    scene.BindInstance(&local);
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
