// Plays day 1 in a real window and keeps the bot's three screenshots (menu, colour machine
// mid-pour, print machine mid-print) in MINTLINE_SHOTS_DIR. Skipped when that is not set, so
// the usual headless run stays fast; run it under Xvfb or SDL's offscreen driver to look.
#include <cstdlib>
#include <filesystem>

#include "app/autoplay/AutoplayBot.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "machines/GameSceneFixture.h"

namespace {

TEST(AutoplayScreens, DayOneInAWindow) {
    const char* dir = std::getenv("MINTLINE_SHOTS_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set MINTLINE_SHOTS_DIR to take screenshots";

    std::string tmpl = ::testing::TempDir() + "mintline_shots_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    engine::Platform::SetDataDirectory(tmpl);
    engine::Random::InitState(7);
    Game::Config::GameRules::Reset();
    {
        engine::Runtime runtime;
        runtime.scenes().CreateScene("Boot");
        engine::WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.vsync = false;
        auto window = engine::Window::Open(o);
        if (!window) GTEST_SKIP() << "no window could be opened";
        engine::RenderSystem render(window.get());
        engine::InputSystem input;
        engine::ui::UiSystem ui;
        render.AddUiLayer(&ui);
        {
            Game::App::StartupSettings settings;
            settings.DataDirectory = tmpl;
            Game::Content::StartupChain app(settings);
            app.Start(runtime.scenes(), SceneUtils::SceneName(SceneUtils::TavoScene::Opening));
            Game::App::AutoplayOptions bot;
            bot.ScreenshotDirectory = dir;
            Game::App::AutoplayBot::Start(bot);
            for (int i = 0; i < 60 * 90 && !Game::App::AutoplayBot::finished(); ++i) {
                window->PollEvents();
                runtime.Step(1.0f / 60.0f);
                window->Present();
            }
            EXPECT_TRUE(Game::App::AutoplayBot::finished());
            render.SaveScreenshot((std::filesystem::path(dir) / "end.png").string());
            Game::App::AutoplayBot::Stop();
        }
        render.RemoveUiLayer(&ui);
    }
    Game::Config::GameRules::Reset();
    for (const char* shot : {"menu.png", "color_pour.png", "print.png"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / shot)) << shot;
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

}  // namespace
