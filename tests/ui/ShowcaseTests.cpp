/*
 * Builds the whole showcase scene without a window, steps it, checks that it yields a substantial
 * draw list, and taps its Play object to see the label change.
 */
#include "UiFixture.h"
#include "content/showcase/UiShowcase.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class ShowcaseTest : public UiFixture {};

// The showcase builds, animates, draws and answers taps with no window.
TEST_F(ShowcaseTest, BuildsDrawsAndClicks) {
    Game::Content::BuildUiShowcase(*runtime->scenes().GetActiveScene());
    runtime->StepFrames(30);
    UiDrawList list;
    ui->BuildDrawList(list, {1080, 1920});
    EXPECT_GT(list.commands.size(), 3u);
    EXPECT_GT(list.indices.size(), 300u);
    GameObject* play = GameObject::Find("Play");
    ASSERT_NE(play, nullptr);
    // The bounds are read after the frames have run, so the tap goes where the animated object is
    // now.
    Rect b = RectOf(*play)->worldBounds();
    Tap(b.center());
    Text* label = play->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text.find("1"), std::string::npos);
    runtime->StepFrames(30);
}

}  // namespace
}  // namespace uitest
