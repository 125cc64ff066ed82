/*
 * Drives particle systems and animators step by step and checks counts, velocities and callbacks
 * along the way. Particle time moves through explicit Simulate() calls, so the expected counts
 * follow from the summed step lengths. The animator tests register callbacks as clips, fire them
 * with SetTrigger() or SetBool(), and watch local variables that the callbacks capture by
 * reference. Only the tween check steps the whole runtime.
 */
#include "RenderFixture.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

using engine::ParticleSystem;

using ParticleTest = RenderFixture;

TEST_F(ParticleTest, OneShotBurstEmitsOnceThenStopsWhenTheLastParticleDies) {
    auto* go = engine::GameObject::Create("Burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 25}, {0.2f, 5}};
    ps->startLifetime = {1.0f, 1.0f};
    // The first argument leaves child systems out and the second also removes live particles, so
    // Play() starts from an empty system with the settings above.
    ps->Stop(false, true);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 25);
    // The clock reaches 0.4 s and passes the 0.2 s burst, so 25 + 5 particles are alive.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isEmitting());
    ps->Simulate(0.2f);  // the 0.5 s cycle ends
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
    ps->Simulate(0.45f);  // first burst is 0.95 s old
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.1f);  // the first 25 reach their lifetime
    EXPECT_EQ(ps->particleCount(), 5);
    // The later 5 appeared in the step that ended at 0.4 s and age from there; at 1.45 s they are
    // 1.05 s old, past their 1 s lifetime.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, LoopingRateEmitsSteadilyAndStopLetsParticlesFinish) {
    auto* go = engine::GameObject::Create("Stream");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50.0f;
    ps->duration = 0.3f;
    ps->startLifetime = {10.0f, 10.0f};
    ps->Clear();
    // Each step is worth 50 / 60, about 0.83 of a particle, so the fraction has to carry over
    // between steps, and across the 0.3 s cycle ends, to reach 50 in one second.
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60.0f);
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(1.0f);
    EXPECT_NEAR(ps->particleCount(), 50, 1) << "stopping ends emission, not the particles";
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->maxParticles = 10;
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, GravityAndConeShapeSteerParticles) {
    auto* go = engine::GameObject::Create("Pour");
    go->transform().SetEulerAngles({-90, 0, 0});  // forward points up
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->simulationSpace = engine::ParticleSpace::World;
    ps->rateOverTime = 0.0f;
    ps->coneAngle = 10.0f;
    ps->radius = 0.0f;
    ps->startSpeed = {5.0f, 5.0f};
    ps->startLifetime = {5.0f, 5.0f};
    ps->Emit(50);
    for (const auto& p : ps->particles()) {
        // A particle at the 10 degree edge of the cone keeps 5 * cos(10), about 4.924, upwards;
        // the half degree of slack lowers the limit to about 4.916.
        EXPECT_GT(p.velocity.y, 5.0f * std::cos(glm::radians(10.5f)));
    }
    ps->gravityModifier = 1.0f;
    for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);  // 1 s: 5 m/s up less 9.81 m/s
    for (const auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 0.0f);
}

TEST_F(ParticleTest, PlayWithChildrenStartsTheChildSystems) {
    auto* root = engine::GameObject::Create("Liquid");
    auto* child = engine::GameObject::Create("Drops");
    child->transform().SetParent(&root->transform());
    auto* a = root->AddComponent<ParticleSystem>();
    auto* b = child->AddComponent<ParticleSystem>();
    a->Stop();
    EXPECT_FALSE(b->isPlaying());
    a->Play();
    EXPECT_TRUE(b->isPlaying());
    // Passing false stops only the parent, unlike the plain Stop() above, which reached the child
    // too.
    a->Stop(false);
    EXPECT_TRUE(b->isPlaying());
}

using AnimatorTest = RenderFixture;

TEST_F(AnimatorTest, TriggersRunTheirClipsAndUnknownNamesDoNothing) {
    auto* go = engine::GameObject::Create("Tube");
    auto* anim = go->AddComponent<engine::Animator>();
    int poured = 0;
    anim->AddTrigger("PlayFluid", [&](engine::GameObject& target) {
        EXPECT_EQ(&target, go);
        ++poured;
        engine::tween::Scale(target.transform(), 2.0f, 0.5f);
    });
    anim->SetTrigger("NoSuchTrigger");
    anim->SetBool("NoSuchBool", true);
    EXPECT_EQ(anim->clipsStarted(), 0);
    EXPECT_FALSE(anim->GetBool("NoSuchBool"));
    anim->SetTrigger("PlayFluid");
    EXPECT_EQ(poured, 1);
    // The 40 frames have to outlast the 0.5 s tween for the scale to settle at 2.
    runtime->StepFrames(40);
    EXPECT_NEAR(go->transform().localScale().x, 2.0f, 1e-4f);

    // A trigger set while inactive waits for the animator to come back.
    go->SetActive(false);
    anim->SetTrigger("PlayFluid");
    EXPECT_EQ(poured, 1);
    go->SetActive(true);
    EXPECT_EQ(poured, 2);
}

TEST_F(AnimatorTest, AClipThatRemapsItsOwnTriggerFinishesWithItsOwnState) {
    auto* go = engine::GameObject::Create("Tube");
    auto* anim = go->AddComponent<engine::Animator>();
    std::vector<std::string> seen;
    const std::string label(64, 'a');  // large enough that the clip holds it on the heap
    anim->AddTrigger("Pour", [&, label](engine::GameObject&) {
        // Replacing the entry must not destroy the closure still running, since its copy of label
        // is read next. The new clip uses only seen, which belongs to the test and outlives both
        // closures.
        anim->AddTrigger("Pour", [&](engine::GameObject&) { seen.emplace_back("second"); });
        seen.push_back(label);  // read after this clip was replaced
    });
    anim->SetTrigger("Pour");
    anim->SetTrigger("Pour");
    EXPECT_EQ(seen, (std::vector<std::string>{label, "second"}));
}

TEST_F(AnimatorTest, BoolClipsRunOnChangeOnly) {
    auto* go = engine::GameObject::Create("Lid");
    auto* anim = go->AddComponent<engine::Animator>();
    std::vector<bool> seen;
    anim->AddBool("IsOpen", [&](engine::GameObject&, bool v) { seen.push_back(v); });
    // A new bool counts as false, so this first call is no change and runs no clip.
    anim->SetBool("IsOpen", false);
    anim->SetBool("IsOpen", true);
    anim->SetBool("IsOpen", true);
    anim->SetBool("IsOpen", false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(anim->HasParameter("IsOpen"));
}
