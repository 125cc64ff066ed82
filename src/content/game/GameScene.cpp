/*
 * Builds the whole game scene as an ordered list of steps that a loader can spread over frames or
 * BuildGameScene can run in one go. The steps share one GameSceneBuild: the first makes the root,
 * the part builders collect their pointers in its SceneParts, then the dialogs and the HUD are
 * made, and the last step runs the installer and hands the collected parts to the controllers it
 * bound. Later builders read what earlier ones stored, so the order of the list is part of the
 * code's contract. Templates and callbacks outlive the building, so they hold copies, shared
 * pointers or Refs.
 */
#include "content/game/GameScene.h"

// First: these name Helpers:: from inside Game::UI, which the widget headers would shadow.
#include "hud/SuccessPopup.h"
#include "ui/popup/PopupController.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/UiBuild.h"
#include "content/audio/GameAudio.h"
#include "content/game/AtmScene.h"
#include "content/game/CounterScene.h"
#include "content/game/CutterScene.h"
#include "content/game/FligranScene.h"
#include "content/game/GameInstaller.h"
#include "content/game/GameLooks.h"
#include "content/game/GiftScene.h"
#include "content/game/LevelFlowInstaller.h"
#include "content/game/MoneyCatchScene.h"
#include "content/game/SceneParts.h"
#include "content/game/SceneWidgets.h"
#include "content/game/SeparateScene.h"
#include "content/game/SortAtmScene.h"
#include "content/game/SortScene.h"
#include "content/hud/HudBuilder.h"
#include "content/map/MapItems.h"
#include "content/ui/PopupPrefabs.h"
#include "core/CurrencyTyper.h"
#include "engine/assets/Assets.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeSprites.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "feedback/AudioManager.h"
#include "hud/GameView.h"
#include "hud/HudServices.h"
#include "input/TouchInteractor.h"
#include "level/BaleCreateController.h"
#include "level/CameraController.h"
#include "level/GameEvents.h"
#include "level/LevelManager.h"
#include "level/MintMachine.h"
#include "level/MoneyObject.h"
#include "level/SortBale.h"
#include "level/StateUI.h"
#include "level/TutorialController.h"
#include "map/data/MapDataManager.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/color/ColorTube.h"
#include "mechanics/print/PrintMachineController.h"
#include "model/LevelData.h"
#include "scenes/TavoSceneManager.h"
#include "services/ads/AdManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/messages/InfoText.h"
#include "ui/popup/UpdatePopup.h"
#include "userdata/UserDataManager.h"
#include "vault/GiftController.h"

namespace Game::Content {

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Looks::Hex;
using Looks::Lit;
using Looks::Node;
using Looks::Part;
using System::LevelStates;
namespace ui = engine::ui;

// The print machine's three points on its belt.
constexpr float kBeltTop = 1.015f;
// A position marks the middle of a note, so half its thickness is added to lay it on the belt. The
// note travels towards +x: from the end of the intake guides (they reach 7.5), to just before the
// first roller at 8.55, then past both rollers to where the output guides begin at 10.65.
constexpr vec3 kPrintStart{7.45f, kBeltTop + kNoteSize.y * 0.5f, 0.0f};
constexpr vec3 kPrintTarget{8.3f, kBeltTop + kNoteSize.y * 0.5f, 0.0f};
constexpr vec3 kPrintEnd{10.75f, kBeltTop + kNoteSize.y * 0.5f, 0.0f};

// Colour-machine geometry (tube-local y).
constexpr float kColumnBottom = 1.93f;
// The paint fills heights 1.93 to 3.23, which keeps it inside the glass: 1.45 high around 2.6, so
// 1.875 to 3.325.
constexpr float kColumnHeight = 1.3f;

using UiBuild::Label;
using UiBuild::MakeCanvas;
using UiBuild::TextSource;

TextSource* ShadowLabel(Transform* parent, const std::string& text, int size, vec4 color, vec2 anchor,
                        vec2 pos) {
    return UiBuild::ShadowLabel(parent, text, size, color, anchor, pos, Hex(0x2D2150, 0.55f));
}

// ---------------------------------------------------------------- the scene

}  // namespace

// Makes two empty objects for one camera pose, where the camera stands and what it looks at, and
// lists them in s.markers until ApplyMaterialsAndMarkers hands them to the camera controller. The
// "CameraMarkers" node must already exist under the root; without it the lookup gives null and the
// markers land at the scene root.
void AddMarkers(SceneParts& s, Game::Controllers::CameraController::Pose pose, const std::string& name,
                glm::vec3 cam, glm::vec3 target) {
    Transform* markers = s.root->Find("CameraMarkers");
    GameObject* c = Node(name + "PosCam", markers, cam);
    GameObject* t = Node(name + "PosTarget", markers, target);
    s.markers.push_back({pose, &c->transform(), &t->transform()});
}

namespace {

/// The sky's two colours from the level's background colour: a deeper, livelier top and a
/// light horizon. A colour without hue (the grey day) gets a soft sky blue instead.
std::pair<vec4, vec4> SkyColors(vec4 level) {
    // The spread between the strongest and weakest channel tells whether the colour has a hue. For
    // 0xC1F0FD it is 0.235, above 0.08, so each channel is pushed 1.35 times as far below the
    // strongest one and then dimmed by 0.97, giving about (0.65, 0.90, 0.96). With a smaller
    // spread, three quarters of the fixed blue are mixed with one quarter of the level's colour.
    const float hi = std::max({level.r, level.g, level.b}), lo = std::min({level.r, level.g, level.b});
    vec3 top(level);
    if (hi - lo < 0.08f)
        top = glm::mix(vec3(Hex(0x8ED6FF)), top, 0.25f);
    else
        top = glm::clamp(vec3(hi) + (top - vec3(hi)) * 1.35f, vec3(0.0f), vec3(1.0f)) * 0.97f;
    // Moves each channel 60 percent of the way to white, so red 0.65 becomes 0.86. The horizon is
    // therefore never darker than the top in any channel.
    const vec3 horizon = glm::mix(top, vec3(1.0f), 0.6f);
    return {vec4(top, 1.0f), vec4(horizon, 1.0f)};
}

/// A gradient sky far behind everything, riding with the camera so every pose sees it; it
/// follows the camera's background colour, which the level sets.
void BuildSky(engine::Camera& camera) {
    // Painted once and reused when the scene is built again. The ramp changes only from row to
    // row, so four columns are enough.
    static auto gradient = [] {
        constexpr int h = 64;
        std::vector<uint8_t> px(4 * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 4; ++x) {
                const float t = 1.0f - static_cast<float>(y) / (h - 1);  // 1 at the horizon (row 0, v = 0)
                uint8_t* p = &px[static_cast<size_t>(y * 4 + x) * 4];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(255.0f * t * t * (3.0f - 2.0f * t));
                p[3] = 255;
            }
        return engine::Texture::FromPixels(4, h, std::move(px), "SkyGradient");
    }();
    auto mat = std::make_shared<engine::Material>("Sky");
    mat->mainTexture = gradient;
    mat->unlit = true;
    mat->specular = 0.0f;
    mat->rim = 0.0f;
    // The sky has to stay inside the far plane or it would be clipped: with a far plane of 200 it
    // stands 170 ahead and measures 204 by 93.5.
    const float distance = camera.farClipPlane * 0.85f;
    GameObject* sky = Part("Sky", Mesh::Quad(distance * 1.2f, distance * 0.55f), mat, {0.0f, 0.0f, distance},
                           &camera.transform());
    engine::Ref<engine::Camera> cam = &camera;
    // No background colour has negative channels, so the first refresh differs from this value and
    // sets the sky.
    auto last = std::make_shared<vec4>(-1.0f);
    // Shown colour = texture * (horizon - top) + top, so the texture's ramp blends the two.
    sky->AddComponent<Readout>()->Refresh = [cam, mat, last] {
        // Skips the work while the background is unchanged, and ends quietly when the camera has
        // been destroyed. last is shared through a pointer because the callback has to remember it
        // between calls.
        if (!cam || cam->backgroundColor == *last) return;
        *last = cam->backgroundColor;
        const auto [top, horizon] = SkyColors(*last);
        // The difference cannot be negative, as the horizon is the top mixed with white. Texture
        // value 1 gives the horizon colour and 0 leaves only the emission, which is the top
        // colour.
        mat->color = vec4(vec3(horizon - top), 1.0f);
        mat->emissionColor = top;
    };
}

// Sets the ambient light, the camera with its sky, the two lights and the camera markers. The
// camera and the lights' transforms are stored in s because the level and the tutorial receive
// them after the install. Needs s.root, under which the markers go.
void BuildCameraAndLights(SceneParts& s) {
    engine::RenderSettings::ambientSkyColor = Hex(0xE4ECFF);
    engine::RenderSettings::ambientGroundColor = Hex(0xA395A8);
    engine::RenderSettings::ambientIntensity = 0.55f;

    GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    s.camera = camGo->AddComponent<engine::Camera>();
    camGo->AddComponent<UiBuild::LetterboxCamera>();
    s.camera->fieldOfView = 23.2f;
    s.camera->clearFlags = engine::CameraClearFlags::SolidColor;
    s.camera->backgroundColor = Hex(0xC1F0FD);
    s.camera->nearClipPlane = 0.5f;
    s.camera->farClipPlane = 200.0f;
    camGo->transform().SetPosition({0.0f, 9.5f, -30.0f});
    camGo->transform().LookAt({0.0f, 1.6f, 0.0f});

    // Called after the clip planes are set, because the sky takes its distance and size from
    // farClipPlane once and does not follow later changes to it.
    BuildSky(*s.camera);

    // A child of the camera with no turn of its own, so it shines where the camera looks at every
    // pose.
    GameObject* camLight = Node("CameraLight", &camGo->transform());
    auto* cl = camLight->AddComponent<engine::Light>();
    cl->color = Hex(0xFFF6EC);
    cl->intensity = 0.28f;
    s.cameraLight = &camLight->transform();

    GameObject* sun = Node("GeneralLight", nullptr, {}, {48.0f, 28.0f, 0.0f});
    auto* key = sun->AddComponent<engine::Light>();
    key->color = Hex(0xFFF0DC);
    key->intensity = 0.72f;
    s.generalLight = &sun->transform();

    // Made before the first AddMarkers call below, which finds this node by its name.
    Node("CameraMarkers", s.root);
    using Pose = Game::Controllers::CameraController::Pose;
    // Portrait screens are narrow: the colour machine is framed from far enough for its whole
    // width, and the print line is seen from its output end so its length runs up the screen.
    AddMarkers(s, Pose::Menu, "_onMenuState", {0.0f, 9.5f, -30.0f}, {0.0f, 1.6f, 0.0f});
    AddMarkers(s, Pose::Color, "_onColorMachineState", {0.0f, 5.2f, -22.5f}, {0.0f, 2.15f, 0.0f});
    AddMarkers(s, Pose::Print, "_onPrintMachineState", {14.2f, 7.0f, -5.6f}, {8.9f, 0.9f, 0.0f});
    // The machines still to come stand on their own plots along the floor.
    const Pose later[] = {Pose::Cutter, Pose::Counter,   Pose::Filigran, Pose::Separate,   Pose::Sort,
                          Pose::Atm,    Pose::AtmScreen, Pose::Gift,     Pose::MoneyCatch, Pose::SortAtm};
    // Names and poses are paired by index, so a new pose needs an entry at the same place in both
    // arrays and a higher loop limit below.
    const char* names[] = {"_onCutterMachineState", "_onCounterMachineState", "_onFiligranMachineState",
                           "_onMoneySeparateState", "_onSortMachineState",    "_onAtmMachineState",
                           "_onAtmScreenState",     "_onGiftState",           "_onMoneyCatchState",
                           "_onSortAtmState"};
    for (int i = 0; i < 10; ++i) {
        // Targets stand 8 units apart, starting at 19. Pose::Separate, index 3, looks at x = 43
        // from x = 47, six units up and five in front; the last one, index 9, is at x = 91.
        const float x = 19.0f + 8.0f * static_cast<float>(i);
        AddMarkers(s, later[i], names[i], {x + 4.0f, 6.0f, -5.0f}, {x, 1.0f, 0.3f});
    }
}

void Shadow(Transform* parent, vec3 pos, float w, float d, float alpha = 0.35f) {
    static auto plane = Mesh::Plane(1.0f, 1.0f);
    static auto mat = [] {
        auto m = std::make_shared<engine::Material>("Shadow");
        m->mainTexture = Looks::ShadowTexture();
        m->color = {0.1f, 0.12f, 0.3f, 1.0f};
        m->blend = engine::BlendMode::Transparent;
        m->unlit = true;
        return m;
    }();
    GameObject* go = Part("Shadow", plane, mat, pos, parent, {}, {w, 1.0f, d});
    // The alpha goes in through the new renderer's material() after the part exists, since callers
    // ask for different strengths from one base material.
    go->GetComponent<engine::MeshRenderer>()->material()->color.a = alpha;
}

void BuildFloor(SceneParts& s) {
    GameObject* floor = Node("Floor", s.root);
    auto tiles = std::make_shared<engine::Material>("FloorTiles");
    tiles->mainTexture = Looks::FloorTexture();
    // The ground is 120 by 48 units, so one repeat covers 3 by 3. The texture holds two by two
    // tiles, which makes a tile 1.5 units wide. Change these numbers together with the plane's
    // size to keep the tiles square.
    tiles->textureScale = {40.0f, 16.0f};
    tiles->color = Hex(0xF4F1FA);
    tiles->specular = 0.05f;
    // Centred on x = 40, the ground runs from -20 to 100 and so reaches under the last camera
    // target at 91.
    Part("Ground", Mesh::Plane(120.0f, 48.0f), tiles, {40.0f, 0.0f, 8.0f}, &floor->transform());

    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 4); };
    auto pad = Lit("Pad", Hex(0xFFFFFF), 0.08f);
    auto padEdge = Lit("PadEdge", Hex(0xB9B2D6), 0.08f);
    // Each pad is two slabs: the edge fills heights 0 to 0.14 and the top one 0.12 to 0.18. They
    // overlap so that no gap shows, and the top is 0.15 narrower on each side, which leaves a
    // coloured border.
    Part("ColorPad", rounded({5.4f, 0.14f, 3.6f}, 0.07f), padEdge, {0.0f, 0.07f, 0.4f}, &floor->transform());
    Part("ColorPadTop", rounded({5.1f, 0.06f, 3.3f}, 0.05f), pad, {0.0f, 0.15f, 0.4f}, &floor->transform());
    Part("PrintPad", rounded({8.2f, 0.14f, 3.4f}, 0.07f), padEdge, {9.1f, 0.07f, 0.3f}, &floor->transform());
    Part("PrintPadTop", rounded({7.9f, 0.06f, 3.1f}, 0.05f), pad, {9.1f, 0.15f, 0.3f}, &floor->transform());

    // Plots for the machines of later days: a dashed outline and a cone, so the floor reads as
    // a factory that is still growing.
    auto plot = Lit("Plot", Hex(0xE3DDF5), 0.05f);
    auto cone = Lit("Cone", Hex(0xFF9F43), 0.35f);
    auto stripe = Lit("ConeStripe", Hex(0xFFFFFF), 0.35f);
    for (int i = 0; i < 4; ++i) {
        // The same spacing as the later camera poses, so the four plots at 19, 27, 35 and 43 lie
        // under the first four of those targets.
        const float x = 19.0f + 8.0f * static_cast<float>(i);
        Part("Plot", rounded({5.0f, 0.08f, 3.0f}, 0.04f), plot, {x, 0.04f, 0.3f}, &floor->transform());
        for (float dx : {-2.1f, 2.1f}) {
            // Height 0.6 around 0.38 puts the cone's foot at 0.08, the top of the plot.
            Part("Cone", Looks::Shapes::Cone(0.22f, 0.6f, 20), cone, {x + dx, 0.38f, -1.0f},
                 &floor->transform());
            // At this height the cone has narrowed to a radius of about 0.08, so the 0.15 cylinder
            // stands out as a ring.
            Part("ConeStripe", Looks::Shapes::Cylinder(0.15f, 0.08f, 20), stripe, {x + dx, 0.45f, -1.0f},
                 &floor->transform());
        }
    }

    // Money crates between the machines: a factory that already makes money.
    auto crate = Lit("Crate", Hex(0xFFB86B), 0.2f);
    auto band = Lit("CrateBand", Hex(0xE17055), 0.2f);
    auto cash = Lit("Cash", Hex(0x55D38A), 0.15f);
    const vec3 crates[] = {{4.2f, 0.0f, 2.6f}, {4.9f, 0.0f, 1.9f}, {-3.4f, 0.0f, 2.4f}, {13.6f, 0.0f, 2.2f}};
    for (const vec3& c : crates) {
        Part("Crate", rounded({0.8f, 0.6f, 0.8f}, 0.06f), crate, c + vec3(0, 0.3f, 0), &floor->transform());
        // Slightly wider than the crate, 0.84 against 0.8, so the band shows 0.02 on every side
        // and does not share a face with it.
        Part("CrateBand", rounded({0.84f, 0.12f, 0.84f}, 0.04f), band, c + vec3(0, 0.3f, 0),
             &floor->transform());
        // The crate ends at 0.6, and a stack 0.16 high around 0.68 starts exactly there.
        Part("CashStack", rounded({0.5f, 0.16f, 0.28f}, 0.03f), cash, c + vec3(0, 0.68f, 0),
             &floor->transform());
        Shadow(&floor->transform(), c + vec3(0, 0.005f, 0), 1.3f, 1.3f, 0.25f);
    }
    // Potted plants soften the corners.
    auto pot = Lit("Pot", Hex(0xF78FB3), 0.3f);
    auto leaves = Lit("Leaves", Hex(0x3DC47E), 0.15f);
    for (vec3 p :
         {vec3(-3.2f, 0, -0.8f), vec3(3.3f, 0, -1.0f), vec3(5.6f, 0, -0.6f), vec3(13.8f, 0, -0.9f)}) {
        Part("Pot", Looks::Shapes::Cylinder(0.26f, 0.45f, 20), pot, p + vec3(0, 0.22f, 0),
             &floor->transform());
        // The bush reaches down to 0.36 while the pot ends near 0.445, so the leaves sink into the
        // pot and no gap shows between them.
        Part("Bush", Looks::Shapes::Sphere(0.42f, 18, 12), leaves, p + vec3(0, 0.78f, 0),
             &floor->transform());
        Shadow(&floor->transform(), p + vec3(0, 0.005f, 0), 1.0f, 1.0f, 0.3f);
    }
}

// ---------------------------------------------------------------- colour machine

engine::Prefab TubeTemplate(SceneParts& s) {
    // The canvas is taken when the template is made, so BuildTubeBars must have run by then. It is
    // held as a Ref because the template can outlive the scene; if the canvas is gone, a tube is
    // built without its bar.
    engine::Ref<Transform> bars = s.tubeBars;
    // Materials and meshes are made here, outside the callback, so all tubes built from the
    // template share them.
    auto glass = Looks::Glass();
    auto metal = Lit("TubeMetal", Hex(0xDCE3F2), 0.8f);
    auto dark = Lit("TubeDark", Hex(0x4B3F72), 0.5f);
    auto vat = Lit("PaintDefault", Hex(0xFFFFFF), 0.45f);
    auto glassMesh = Looks::Shapes::Cylinder(0.22f, 1.45f, 28);
    // Height 1 lets the y scale of a part be read directly as its height; the puddle and the
    // stream use the same trick.
    auto columnMesh = Looks::Shapes::Cylinder(0.185f, 1.0f, 28);
    auto capMesh = Looks::Shapes::Cylinder(0.26f, 0.16f, 28);
    auto nozzleMesh = Looks::Shapes::Cone(0.11f, 0.22f, 20);
    auto puddleMesh = Looks::Shapes::Cylinder(0.34f, 1.0f, 28);
    auto streamMesh = Looks::Shapes::Cylinder(0.05f, 1.0f, 12);

    // Runs for every tube that is created, long after this function has returned, so everything is
    // captured by value.
    return {"ColorTube", [=](GameObject& go) {
                using Game::Controllers::ColorTube;
                Transform* t = &go.transform();
                ColorTube* tube = go.AddComponent<ColorTube>();

                // The pivot sits at the bottom of the paint and the mesh is raised by half its
                // height. Scaling the pivot in y therefore lowers the surface and leaves the foot
                // in place: a scale of 0.5 puts the surface at 1.93 + 0.65 = 2.58.
                GameObject* column = Node("ColorMesh", t, {0.0f, kColumnBottom, 0.0f});
                Part("Paint", columnMesh, vat, {0.0f, kColumnHeight * 0.5f, 0.0f}, &column->transform(), {},
                     {1.0f, kColumnHeight, 1.0f});
                // Marks the full height of 3.23. It hangs on the tube and not on the column, so it
                // stays put while the column is scaled and the bar overlay keeps its full span.
                GameObject* top = Node("ColumnTop", t, {0.0f, kColumnBottom + kColumnHeight, 0.0f});
                tube->ColorMesh = &column->transform();

                Part("Glass", glassMesh, glass, {0.0f, 2.6f, 0.0f}, t);
                Part("Cap", capMesh, metal, {0.0f, 3.4f, 0.0f}, t);
                Part("CapKnob", Looks::Shapes::Sphere(0.1f, 14, 10), dark, {0.0f, 3.52f, 0.0f}, t);
                Part("Collar", capMesh, metal, {0.0f, 1.86f, 0.0f}, t);
                // Turned half round about x so that the tip of the cone points down.
                Part("Nozzle", nozzleMesh, dark, {0.0f, 1.7f, 0.0f}, t, {180.0f, 0.0f, 0.0f});

                // The puddle in the vat rises as the tube drains.
                GameObject* puddlePivot = Node("Fluid", t, {0.0f, 1.1f, 0.0f});
                // Raised by half its height inside the pivot, so the puddle grows upwards from its
                // bottom when the pivot is scaled.
                GameObject* puddle =
                    Part("FluidMesh", puddleMesh, vat, {0.0f, 0.5f, 0.0f}, &puddlePivot->transform());
                puddle->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(vat);
                tube->FluidMeshRenderer = puddle->GetComponent<engine::MeshRenderer>();
                auto* rise = puddlePivot->AddComponent<ScaleFromValue>();
                engine::Ref<ColorTube> tubeRef = tube;
                // What has left the tube is what lies in the vat: a fill level of 0.25 gives 0.75.
                // The max keeps a level above 1 from turning negative, and a destroyed tube reads
                // as 0.
                rise->Value = [tubeRef] {
                    return tubeRef ? std::max(0.0f, 1.0f - tubeRef->FillLevel()) : 0.0f;
                };
                rise->Base = 0.02f;
                rise->Gain = 0.28f;
                auto* fluidAnim = puddlePivot->AddComponent<engine::Animator>();
                // The punch widens the puddle in x and z only; y is left alone because the height
                // shows how far the tube has drained.
                fluidAnim->AddTrigger("PlayFluid", [](GameObject& g) {
                    engine::tween::PunchScale(g.transform(), {0.25f, 0.0f, 0.25f}, 0.45f, 6, 0.6f);
                });
                tube->CylinderAnimator = fluidAnim;

                // The stream: droplets from the nozzle, a splash in the vat, a ribbon of paint.
                GameObject* liquidGo = Node("LiquidParticle", t, {0.0f, 1.6f, 0.0f}, {90.0f, 0.0f, 0.0f});
                auto* drops = liquidGo->AddComponent<engine::ParticleSystem>();
                drops->playOnAwake = false;
                // Emits nothing by itself. The particles that are seen come from its children
                // Splash and Drips, while the tube is handed only this parent.
                drops->rateOverTime = 0.0f;
                // The parent's quarter turn points its z axis down, so 0.36 along z lands at
                // height 1.24, just above the vat floor's top at 1.22. The opposite quarter turn
                // sets the splash level again.
                GameObject* splashGo =
                    Node("Splash", &liquidGo->transform(), {0.0f, 0.0f, 0.36f}, {-90.0f, 0.0f, 0.0f});
                auto* splash = splashGo->AddComponent<engine::ParticleSystem>();
                splash->playOnAwake = false;
                splash->rateOverTime = 45.0f;
                splash->startLifetime = {0.25f, 0.45f};
                splash->startSpeed = {0.8f, 1.6f};
                splash->startSize = {0.05f, 0.09f};
                splash->gravityModifier = 0.45f;
                splash->coneAngle = 55.0f;
                splash->radius = 0.05f;
                splash->simulationSpace = engine::ParticleSpace::World;
                splash->sizeOverLifetimeEnabled = true;
                GameObject* dripGo = Node("Drips", &liquidGo->transform());
                auto* drip = dripGo->AddComponent<engine::ParticleSystem>();
                drip->playOnAwake = false;
                drip->rateOverTime = 30.0f;
                drip->startLifetime = {0.2f, 0.3f};
                drip->startSpeed = {1.8f, 2.4f};
                drip->startSize = {0.04f, 0.07f};
                drip->coneAngle = 6.0f;
                drip->radius = 0.03f;
                drip->simulationSpace = engine::ParticleSpace::World;
                tube->LiquidParticle = drops;

                GameObject* streamPivot = Node("Stream", t, {0.0f, 1.62f, 0.0f}, {});
                // A height of zero hides the stream until "PlayIdle" stretches it.
                streamPivot->transform().SetLocalScale({1.0f, 0.0f, 1.0f});
                GameObject* ribbon =
                    Part("StreamMesh", streamMesh, vat, {0.0f, -0.5f, 0.0f}, &streamPivot->transform());
                // Takes its colour from the splash particles, so the ribbon and the drops show the
                // same paint.
                ribbon->AddComponent<ParticleColorMatch>()->Source = splash;
                auto* liquidAnim = streamPivot->AddComponent<engine::Animator>();
                engine::Ref<engine::ParticleSystem> dropsRef = drops;
                // The mesh hangs below its pivot, so the stream grows downwards from the nozzle: a
                // scale of 0.5 takes it from 1.62 to 1.12. The running tween is killed first, or a
                // quick change between pouring and stopping would leave two tweens pulling at the
                // same scale.
                liquidAnim->AddTrigger("PlayIdle", [](GameObject& g) {
                    engine::tween::Kill(&g.transform());
                    engine::tween::Scale(g.transform(), {1.0f, 0.5f, 1.0f}, 0.12f);
                });
                liquidAnim->AddTrigger("PlayFinish", [dropsRef](GameObject& g) {
                    engine::tween::Kill(&g.transform());
                    engine::tween::Scale(g.transform(), {1.0f, 0.0f, 1.0f}, 0.15f);
                    // The Ref guards against the particle system being destroyed before the
                    // trigger arrives.
                    if (dropsRef) dropsRef->Stop();
                });
                tube->LiquidAnimator = liquidAnim;

                // A ring of stars for a perfect stop.
                GameObject* burstGo = Node("CircleParticle", t, {0.0f, 2.6f, -0.3f});
                auto* burst = burstGo->AddComponent<engine::ParticleSystem>();
                burst->playOnAwake = false;
                burst->looping = false;
                burst->duration = 0.6f;
                burst->rateOverTime = 0.0f;
                // With no steady rate and no looping, one play gives a single burst of 28 stars at
                // time zero.
                burst->bursts = {{0.0f, 28}};
                burst->shape = engine::ParticleShape::Sphere;
                burst->radius = 0.2f;
                burst->startLifetime = {0.5f, 0.9f};
                burst->startSpeed = {1.6f, 2.8f};
                burst->startSize = {0.08f, 0.16f};
                burst->startColor = Hex(0xFFE066);
                burst->randomBetweenColors = true;
                burst->startColorAlt = Hex(0xFFFFFF);
                burst->drag = 1.5f;
                burst->sizeOverLifetimeEnabled = true;
                burst->simulationSpace = engine::ParticleSpace::World;
                tube->CircleParticle = burst;

                // The bar overlay on the screen canvas: the mark line, its arrow and the badge.
                if (Transform* barsRoot = bars.Get()) {
                    // The bar lives on the screen canvas and not under the tube, so destroying or
                    // hiding the tube does not reach it by itself. That is why the tube is given
                    // the object below as ColorBarCanvas.
                    ui::RectTransform* bar =
                        UiBuild::Node("ColorBarCanvas", barsRoot, {0, 0}, {0, 0}, {200, 400}, {0, 0});
                    auto* follow = bar->gameObject().AddComponent<WorldSpanFollower>();
                    // Follows the two fixed ends of the paint, heights 1.93 and 3.23, so positions
                    // on the slider line up with the paint in the glass.
                    follow->Bottom = &column->transform();
                    follow->Top = &top->transform();
                    follow->Width = 210.0f;
                    auto* slider = bar->gameObject().AddComponent<ui::Slider>();
                    slider->direction = ui::SliderDirection::BottomToTop;
                    // The slider is only a display: the game moves the mark, and the player's
                    // touches must not drag it.
                    slider->interactable = false;
                    slider->draggable = false;
                    // Stretched across the bar's width by its anchors and 26 pixels high; as the
                    // slider's handle it moves up and down with the value.
                    ui::RectTransform* handle =
                        UiBuild::Node("Line", &bar->transform(), {0, 0}, {1, 0}, {0, 26}, {0, 0});
                    ui::Image* line = handle->gameObject().AddComponent<ui::Image>();
                    line->sprite = Looks::MarkLineSprite(false);
                    line->type = ui::ImageType::Sliced;
                    line->raycastTarget = false;
                    slider->handleRect = handle;
                    ui::RectTransform* arrow =
                        UiBuild::Node("Arrow", &handle->transform(), {1, 0.5f}, {1, 0.5f}, {58, 72}, {40, 0});
                    tube->ColorLineArrow = UiBuild::Picture(arrow, "money_indicator");
                    // The goal is worked out from the arrow's position now, so the arrow must be
                    // placed before the tween starts; it then swings 18 units to the right and
                    // back without end.
                    engine::tween::LocalMoveX(arrow->transform(),
                                              arrow->transform().localPosition().x + 18.0f, 0.35f)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(-1, engine::LoopType::Yoyo);
                    ui::RectTransform* badge = UiBuild::Node("SuccessImage", &bar->transform(), {0.5f, 0.5f},
                                                             {0.5f, 0.5f}, {150, 150}, {0, 330});
                    tube->SuccessImage = UiBuild::Picture(badge, "badge_tick");
                    badge->gameObject().SetActive(false);
                    tube->Line = line;
                    tube->ColorSlider = slider;
                    // Both sprites are passed along so the tube can swap its line between bright
                    // and faint; the line above starts faint.
                    tube->ActiveSprite = Looks::MarkLineSprite(true);
                    tube->DeactiveSprite = Looks::MarkLineSprite(false);
                    tube->SuccessSprites = {Looks::UiSprite("badge_cross"), Looks::UiSprite("badge_tick"),
                                            Looks::UiSprite("icon_star"), Looks::UiSprite("icon_star")};
                    tube->ColorBarCanvas = &bar->gameObject();
                }
            }};
}

// Builds the cabinet, the header bulbs and the row the tubes will stand on, then gives the
// controller its references. The tubes themselves are not made here: the controller receives a
// template and two end points. Needs the tube-bar canvas and the note images in s.
void BuildColorMachine(SceneParts& s) {
    GameObject* machine = Node("ColorMachine", s.root);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState = LevelStates::OnColorMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto coral = Lit("Coral", Hex(0xFF6B81), 0.35f);
    auto cream = Lit("Cream", Hex(0xFFF4E0), 0.2f);
    auto purple = Lit("Purple", Hex(0x6C5CE7), 0.35f);
    auto yellow = Lit("Yellow", Hex(0xFFD166), 0.4f);
    auto rail = Lit("Rail", Hex(0xC8D0E6), 0.85f);
    auto glass = Looks::Glass();

    Shadow(m, {0.0f, 0.19f, 0.3f}, 5.2f, 3.0f, 0.4f);
    // A body 1.0 high around 0.68 starts at 0.18, exactly on top of the pad; the trim around its
    // foot is wider by 0.075 on each side.
    Part("Cabinet", rounded({3.9f, 1.0f, 1.7f}, 0.28f), coral, {0.0f, 0.68f, 0.0f}, m);
    Part("CabinetTrim", rounded({4.05f, 0.16f, 1.85f}, 0.08f), cream, {0.0f, 0.26f, 0.0f}, m);
    for (float x : {-1.35f, 0.0f, 1.35f})
        Part("Dial", Looks::Shapes::Cylinder(0.16f, 0.06f, 24), cream, {x, 0.72f, -0.86f}, m,
             {90.0f, 0.0f, 0.0f});
    Part("VatGlass", rounded({3.5f, 0.5f, 1.1f}, 0.14f), glass, {0.0f, 1.42f, 0.0f}, m);
    Part("VatFloor", rounded({3.4f, 0.06f, 1.0f}, 0.03f), cream, {0.0f, 1.19f, 0.0f}, m);
    Part("BackPanel", rounded({3.9f, 2.9f, 0.34f}, 0.22f), purple, {0.0f, 2.55f, 0.9f}, m);
    Part("Header", rounded({4.2f, 0.46f, 0.7f}, 0.2f), yellow, {0.0f, 4.05f, 0.75f}, m);
    Part("Rail", rounded({3.7f, 0.12f, 0.14f}, 0.05f), rail, {0.0f, 3.55f, 0.6f}, m);
    // Bulbs along the header chase each other.
    for (int i = 0; i < 7; ++i) {
        // Each bulb gets a Glow material of its own, because one shared by all would make them
        // blink together.
        GameObject* bulb =
            Part("Bulb", Looks::Shapes::Sphere(0.1f, 14, 10), Looks::Glow("Bulb", Hex(0xFFF7C2)),
                 {-1.8f + 0.6f * static_cast<float>(i), 4.05f, 0.38f}, m);
        auto mat = bulb->GetComponent<engine::MeshRenderer>()->material();
        // The emission swings between 0.15 and 1.0. Every bulb waits 0.12 seconds longer than the
        // one before, so the seventh starts 0.72 seconds after the first and the light seems to
        // run along the header. The bulb is passed along as the tween's owner.
        engine::tween::Float(
            0.15f, 1.0f, 0.5f,
            [mat](float v) {
                mat->emissionColor = {v, v * 0.85f, v * 0.35f, 1.0f};
            },
            bulb)
            .SetDelay(0.12f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }

    // The row of tubes runs along the controller's local z, turned so it reads left to right.
    GameObject* row = Node("ColorTubes", m, {0.0f, 0.0f, 0.0f}, {0.0f, -90.0f, 0.0f});
    // The row's quarter turn maps local z = 1.7 to x = -1.7, the left end as the camera sees it,
    // and z = -1.7 to the right end.
    GameObject* start = Node("_colorTubeStartPoint", &row->transform(), {0.0f, 0.0f, 1.7f});
    GameObject* end = Node("_colorTubeEndPoint", &row->transform(), {0.0f, 0.0f, -1.7f});
    s.color = row->AddComponent<Game::Controllers::ColorMachineController>();
    // Holding anywhere pours; the hand presses on the cabinet's front, under the tube.
    GameObject* fillPos = Node("FillHintPos", m, {0.0f, 0.75f, -0.9f});
    // Only recorded here; the tutorial gets all markers after the install, in
    // ApplyMaterialsAndMarkers.
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::FillButton, &fillPos->transform(), {0, 0}});

    auto tint = std::make_shared<engine::Material>("MoneySpriteMaterial");
    tint->unlit = true;
    Game::Controllers::ColorMachineController::SceneReferences refs;
    refs.ColorTubeStartPoint = &start->transform();
    refs.ColorTubeEndPoint = &end->transform();
    refs.ColorTubeMaterial = Lit("Paint", kWhite, 0.55f);
    refs.ColorTubeMaterial->shininess = 48.0f;
    refs.MoneySpriteMaterial = tint;
    refs.DefaultColorTube = TubeTemplate(s);
    // Handed over as they are now, so BuildPanels has to run first; otherwise the list would be
    // empty and no note would take the paint.
    refs.MoneyImages = s.moneyImages;
    s.color->SetSceneReferences(refs);
}

// ---------------------------------------------------------------- print machine

void BuildPrintMachine(SceneParts& s) {
    // Builds the table, the belt, the press and the guides, and puts the controller on a separate
    // node whose children are the three stops of a note. The moving parts ask the controller
    // whether printing is under way and need no calls from it.
    GameObject* machine = Node("PrintMachine", s.root);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState = LevelStates::OnPrintMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto teal = Lit("Teal", Hex(0x00B894), 0.4f);
    auto tealDark = Lit("TealDark", Hex(0x00907A), 0.4f);
    auto slate = Lit("Slate", Hex(0x4B4E6D), 0.3f);
    auto steel = Lit("Steel", Hex(0xDDE3F0), 0.9f);
    auto cream = Lit("Cream", Hex(0xFFF4E0), 0.2f);
    auto red = Lit("Red", Hex(0xFF5E57), 0.6f);
    auto guide = Lit("Guide", Hex(0xFDCB6E), 0.4f);
    auto belt = std::make_shared<engine::Material>("Belt");
    belt->mainTexture = Looks::BeltTexture();
    // Seven repeats over a belt seven units long give one repeat to a unit, that is two chevrons
    // per unit.
    belt->textureScale = {7.0f, 1.0f};
    belt->specular = 0.1f;

    Shadow(m, {9.1f, 0.19f, 0.2f}, 8.0f, 2.9f, 0.4f);
    Part("Table", rounded({7.2f, 0.22f, 1.35f}, 0.08f), slate, {9.1f, 0.89f, 0.0f}, m);
    // The table's top is at 1.0, and the belt lies 0.015 above it so that the two faces do not
    // flicker.
    Part("Belt", Mesh::Plane(7.0f, 1.15f), belt, {9.1f, kBeltTop, 0.0f}, m);
    for (float x : {5.9f, 12.3f})
        for (float z : {-0.5f, 0.5f})
            Part("Leg", Looks::Shapes::Cylinder(0.09f, 0.7f, 14), steel, {x, 0.5f, z}, m);

    // The press: a body over two spinning rollers, held by two side plates.
    Part("PressBody", rounded({1.9f, 1.3f, 1.95f}, 0.3f), teal, {9.0f, 2.2f, 0.0f}, m);
    Part("PressTop", rounded({1.5f, 0.26f, 1.5f}, 0.12f), tealDark, {9.0f, 2.95f, 0.0f}, m);
    for (float z : {-0.86f, 0.86f})
        Part("SidePlate", rounded({1.7f, 1.3f, 0.22f}, 0.08f), tealDark, {9.0f, 1.55f, z}, m);
    // Height 0.14 around 3.12 ends at 3.19, which is the height of the hint point below; move both
    // together.
    Part("Button", Looks::Shapes::Cylinder(0.24f, 0.14f, 24), red, {9.0f, 3.12f, 0.0f}, m);
    // The hint hand presses the top of the button.
    GameObject* buttonTop = Node("PrintHintPos", m, {9.0f, 3.19f, 0.0f});
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::PrintButton, &buttonTop->transform(), {0, 0}});
    Part("Lamp", Looks::Shapes::Sphere(0.16f, 16, 12), Looks::Glow("Lamp", Hex(0x7CFFB2)),
         {9.55f, 3.05f, -0.5f}, m);
    Part("Slot", rounded({1.2f, 0.1f, 0.12f}, 0.04f), cream, {9.0f, 2.3f, -0.99f}, m);

    GameObject* points = Node("PrintPoints", m);
    GameObject* startPos = Node("_startPos", &points->transform(), kPrintStart);
    GameObject* targetPos = Node("_targetPos", &points->transform(), kPrintTarget);
    GameObject* endPos = Node("_endPos", &points->transform(), kPrintEnd);
    s.print = points->AddComponent<Game::Controllers::PrintMachineController>();
    s.print->SetScenePoints(&startPos->transform(), &targetPos->transform(), &endPos->transform());
    // Held as a Ref, since the callbacks below may still be asked after the controller is
    // destroyed; they then answer false.
    engine::Ref<Game::Controllers::PrintMachineController> print = s.print;
    // True from the first tap until the state is done, so belt and rollers stand still before and
    // after. Both use this same test and therefore start and stop together.
    auto printing = [print] { return print && print->TabCount() > 0 && !print->IsStateDone(); };
    belt->name = "BeltScrolling";
    auto* scroll = machine->AddComponent<ScrollingTexture>();
    // The scroll works on the same material object the belt was given, so moving its texture moves
    // the visible belt.
    scroll->Material = belt;
    scroll->UnitsPerSecond = {-1.2f, 0.0f};
    scroll->While = printing;
    for (float x : {8.55f, 9.45f}) {
        // The quarter turn lays the cylinder across the belt. Its lowest point is 1.26 - 0.2 =
        // 1.06, just above the belt's top at 1.015, which leaves a slit for the note.
        GameObject* roller = Part("Roller", Looks::Shapes::Cylinder(0.2f, 1.5f, 24), steel, {x, 1.26f, 0.0f},
                                  m, {90.0f, 0.0f, 0.0f});
        auto* spin = roller->AddComponent<Spinner>();
        // Turns about the roller's own y axis, the length of the cylinder, so it rolls in place
        // and does not tumble.
        spin->DegreesPerSecond = {0.0f, 520.0f, 0.0f};
        spin->While = printing;
    }

    // Guides around the intake stack and the output stack.
    for (float z : {-0.52f, 0.52f}) {
        // The walls stand at z = -0.52 and 0.52, inside the belt's width of 1.15. The intake walls
        // cover x from 5.6 to 7.5 and are closed at the back by the stop at 5.55; the output walls
        // cover 10.65 to 12.55.
        Part("IntakeGuide", rounded({1.9f, 0.5f, 0.06f}, 0.03f), guide, {6.55f, 1.25f, z}, m);
        Part("OutputGuide", rounded({1.9f, 0.36f, 0.06f}, 0.03f), guide, {11.6f, 1.18f, z}, m);
    }
    Part("IntakeStop", rounded({0.08f, 0.5f, 1.1f}, 0.03f), guide, {5.55f, 1.25f, 0.0f}, m);
}

// ---------------------------------------------------------------- panels

void BuildDimmer(SceneParts& s) {
    ui::Canvas* canvas = MakeCanvas("DimmerCanvas", -10);
    // Full screen in the background colour; kept transparent until a fade uses it.
    canvas->gameObject().AddComponent<ui::CanvasGroup>()->alpha = 0.0f;
    ui::RectTransform* rt = UiBuild::Node("Dimmer", &canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    s.dimmer = rt->gameObject().AddComponent<ui::Image>();
    // The image covers the whole screen even while transparent, so it must not catch touches meant
    // for the game.
    s.dimmer->raycastTarget = false;
}

// Makes the screen pieces that belong to no single machine: the note frame, the failure panel and
// the tutorial hand. It only stores them in s; the frame is moved when the HUD exists, the failure
// panel is hooked up in WirePanels, and the hand goes to the tutorial in ApplyMaterialsAndMarkers.
void BuildPanels(SceneParts& s) {
    ui::Canvas* canvas = MakeCanvas("StateCanvas", 5);
    Transform* c = &canvas->transform();

    // Colour: the note taking the paint. The HUD owns the bar, the hint and the print counter;
    // the frame moves into the HUD's colour pieces once the HUD exists.
    {
        ui::RectTransform* frame = UiBuild::Node("NoteFrame", c, {0.5f, 1}, {0.5f, 1}, {600, 290}, {0, -420});
        UiBuild::Picture(frame, "panel_popup");
        for (int i = 0; i < 6; ++i) {
            // The six pictures share one size and place, so they lie on top of each other as
            // layers of one note. Their order in s.moneyImages is the order they are made in.
            ui::RectTransform* img = UiBuild::Node("MoneyImage" + std::to_string(i), &frame->transform(),
                                                   {0.5f, 0.5f}, {0.5f, 0.5f}, {530, 232}, {0, 0});
            ui::Image* image = img->gameObject().AddComponent<ui::Image>();
            // The layers are for show and let touches through.
            image->raycastTarget = false;
            image->preserveAspect = true;
            s.moneyImages.push_back(image);
        }
        s.noteFrame = frame;
    }

    // A missed mark: not a state panel, the failure shows over the colour state.
    {
        ui::RectTransform* panel = UiBuild::Node("FailPanel", c, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Transform* p = &panel->transform();
        ui::RectTransform* back = UiBuild::Node("Backdrop", p, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        back->gameObject().AddComponent<ui::Image>()->color = Hex(0x5A1030, 0.35f);
        // Over the machine's base, clear of the tubes and their marks the player missed.
        ui::RectTransform* ribbon =
            UiBuild::Node("Ribbon", p, {0.5f, 0.36f}, {0.5f, 0.36f}, {860, 210}, {0, 0});
        UiBuild::Picture(ribbon, "panel_header", Hex(0xFF8A8A));
        ShadowLabel(&ribbon->transform(), "MISSED THE LINE!", 72, kWhite, {0.5f, 0.64f}, {0, 0});
        // The HUD's reset button below restarts the machine.
        ShadowLabel(&ribbon->transform(), "TAP TO TRY AGAIN", 44, kWhite, {0.5f, 0.27f}, {0, 0});
        // Still active at this point; WirePanels hides it before play starts.
        s.failPanel = &panel->gameObject();
    }

    // The tutorial hint's hand. Its root is the fingertip, put on a marker in screen pixels by the
    // tutorial; the pose under it is what "tap" and "slide" animate, the ring spreads under the tip.
    {
        ui::Canvas* hints = MakeCanvas("TutorialCanvas", 8);
        // Anchored to the canvas corner with no size of its own, so its position can be written as
        // plain coordinates from that corner. It starts at (540, 960).
        ui::RectTransform* hand =
            UiBuild::Node("TutorialHand", &hints->transform(), {0, 0}, {0, 0}, {0, 0}, {540, 960});
        ui::RectTransform* ring = UiBuild::Node("PressRing", &hand->transform(), {0.5f, 0.5f}, {150, 150});
        UiBuild::Picture(ring, "tutorial_ring");
        // The pivot is the fingertip in the picture: 0.42 * 200 = 84 from the left and 0.94 * 240
        // = 225.6 from the bottom. With this pivot on the root's centre, turning the hand swings
        // it about the fingertip. A new picture needs new pivot numbers.
        ui::RectTransform* pose = UiBuild::Node("HandPose", &hand->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                {200, 240}, {0, 0}, {0.42f, 0.94f});
        UiBuild::Picture(pose, "tutorial_hand");
        // The watermark and bonus hint: a wide swipe to and fro that runs while "StartSeparate" is set.
        auto* swipe = pose->gameObject().AddComponent<engine::Animator>();
        // Setting the flag to false does nothing here; the swipe ends only through "ExitSeparate".
        swipe->AddBool("StartSeparate", [](GameObject& g, bool on) {
            if (!on) return;
            Transform& t = g.transform();
            // A second start would otherwise run two sequences on one hand. The pose is also put
            // at the left end first, because the sequence begins with a move to the right.
            engine::tween::Kill(&t);
            t.SetLocalPosition({-180.0f, 0.0f, 0.0f});
            t.SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
            // One round takes 0.7 + 0.15 + 0.7 + 0.15 = 1.7 seconds. The hand moves and tilts
            // together, and the round ends in the pose it began with, so the endless loop has no
            // jump.
            engine::tween::NewSequence(&t)
                .Append(
                    engine::tween::LocalMove(t, {180.0f, 0.0f, 0.0f}, 0.7f).SetEase(engine::Ease::InOutSine))
                .Join(engine::tween::LocalRotate(t, {0.0f, 0.0f, -10.0f}, 0.7f)
                          .SetEase(engine::Ease::InOutSine))
                .AppendInterval(0.15f)
                .Append(
                    engine::tween::LocalMove(t, {-180.0f, 0.0f, 0.0f}, 0.7f).SetEase(engine::Ease::InOutSine))
                .Join(
                    engine::tween::LocalRotate(t, {0.0f, 0.0f, 10.0f}, 0.7f).SetEase(engine::Ease::InOutSine))
                .AppendInterval(0.15f)
                .SetLoops(-1);
        });
        swipe->AddBool("ExitSeparate", [](GameObject& g, bool on) {
            if (!on) return;
            // The sequence never ends by itself, so it is killed before the pose is reset;
            // otherwise it would overwrite the reset on the next frame. Zero puts the fingertip
            // back on the root.
            engine::tween::Kill(&g.transform());
            g.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
            g.transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        });
        s.tutorialHand = &hand->gameObject();
        s.handPose = &pose->transform();
        s.pressRing = &ring->gameObject();
        s.separateAnimator = swipe;
        // Counting takes a hold anywhere: the hand sits mid-screen, on the stack the camera frames.
        // Print and separation fall back to it when their own markers are missing.
        ui::RectTransform* spot =
            UiBuild::Node("DefaultHintPos", &hints->transform(), {0.5f, 0.45f}, {10, 10});
        s.hintMarkers.push_back({Game::Controllers::TutorialMarker::Default, &spot->transform(), {0, 0}});
    }
}

/// Hooks the panels to the level once the installer has bound everything.
void WirePanels(SceneParts& s, engine::Container& c) {
    // May be null when no level manager is bound; the callbacks below test the Ref each time.
    auto* level = c.TryResolve<Game::Managers::LevelManager>();
    engine::Ref<Game::Managers::LevelManager> levelRef = level;

    // Shown on a missed mark; gone once the reset button has restarted the machine.
    engine::Ref<GameObject> failPanel = s.failPanel;
    s.failPanel->SetActive(false);
    if (auto* events = c.TryResolve<Game::Managers::GameEvents>())
        events->OnLevelFailed += engine::Delegate<>([failPanel] {
            if (failPanel) failPanel->SetActive(true);
        });
    // Looks at the level on every refresh: as soon as the state is no longer OnUiState, an open
    // panel is hidden. The panel can therefore stay up only while the level is in that state.
    s.root->gameObject().AddComponent<Readout>()->Refresh = [failPanel, levelRef] {
        if (failPanel && failPanel->activeSelf() && levelRef &&
            levelRef->LevelState != LevelStates::OnUiState)
            failPanel->SetActive(false);
    };

    // Day labels read the level being played.
    for (auto& [label, completed] : s.dayLabels) {
        // Copied to a plain value so that the stored callback does not refer to the loop's entry.
        const bool done = completed;
        label->Source = [levelRef, done] {
            // Falls back to day 1 while there is no level or no level data. Level 3 reads "DAY 3",
            // or "DAY 3 COMPLETED!" on a label marked as completed.
            const int n = levelRef && levelRef->CurrentLevelData ? levelRef->CurrentLevelData->Level : 1;
            return "DAY " + std::to_string(n) + (done ? " COMPLETED!" : "");
        };
    }
}

// Gives the collected scene parts to the controllers. They can be resolved only after the
// installer has bound them, and a controller that is not bound is skipped without stopping the
// others.
void ApplyMaterialsAndMarkers(SceneParts& s, engine::Container& c) {
    if (auto* bales = c.TryResolve<Game::Controllers::BaleCreateController>())
        bales->SetMaterialResolver(&Looks::NoteMaterialFor);
    if (auto* camera = c.TryResolve<Game::Controllers::CameraController>())
        for (const auto& m : s.markers) camera->SetMarkers(m.pose, m.cam, m.target);
    if (auto* level = c.TryResolve<Game::Managers::LevelManager>())
        level->SetSceneReferences(s.dimmer, s.generalLight, s.cameraLight);
    if (auto* tutorial = c.TryResolve<Game::Controllers::TutorialController>()) {
        // The hand and the camera come before the markers, and all of them were gathered by the
        // part builders, so this must follow the last of those.
        tutorial->SetTutorialHand(s.tutorialHand, s.handPose, s.pressRing, s.separateAnimator);
        tutorial->SetCamera(s.camera);
        for (const auto& m : s.hintMarkers) tutorial->SetMarker(m.marker, m.target, m.offset);
    }
}

// Describes the objects the level flow creates again and again: notes, edges and the bare cutter,
// bale and slice. Meshes and the edge material are made once here and captured by the callbacks,
// so every copy shares them.
Game::Installers::LevelFlowContent FlowContent() {
    Game::Installers::LevelFlowContent content;
    auto noteMesh = Looks::NoteMesh(kNoteSize);
    auto edgeMesh = Looks::Shapes::RoundedBox(kEdgeSize, 0.01f, 2);
    auto edgeMaterial = std::make_shared<engine::Material>("NoteEdge");
    // Without the picture the edge keeps its plain pale tint.
    if (auto path = engine::Assets::Find("notes/edge.png"))
        edgeMaterial->mainTexture = engine::Texture::LoadPng(*path);
    edgeMaterial->color = Hex(0xF2FFF5);
    // Notes and edges are bodies that follow their bale until the cutter lets them fall; held at
    // their height until the cutter clears that too.
    auto addBody = [](GameObject& go, glm::vec3 size) {
        auto* body = go.AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY);
        go.AddComponent<engine::BoxCollider>()->SetSize(size);
    };
    content.Money = {"Money", [noteMesh, addBody](GameObject& go) {
                         go.AddComponent<engine::MeshFilter>()->SetMesh(noteMesh);
                         // No material is set here because it depends on the kind of money;
                         // NoteMaterialFor, handed to the bale controller as its resolver,
                         // supplies it. Edges all look alike and get theirs at once.
                         go.AddComponent<engine::MeshRenderer>();
                         go.AddComponent<Game::GameObjects::MoneyObject>();
                         addBody(go, kNoteSize);
                         GameObject* mark = engine::CreateChild(go.transform(), "Watermark");
                         // Lifted 0.002 above the note's top face so the two do not flicker, and
                         // turned a quarter about x to lie flat, since a sprite stands upright by
                         // default.
                         mark->transform().SetLocalPosition({0.0f, kNoteSize.y * 0.5f + 0.002f, 0.0f});
                         mark->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
                         auto* stamp = mark->AddComponent<engine::SpriteRenderer>();
                         // The overlay is drawn pale; tinted gold it stands out on the green note.
                         stamp->color = Hex(0xFFC928);
                         // Starts switched off, so a new note shows no watermark.
                         stamp->SetEnabled(false);
                     }};
    content.MoneyEdge = {"MoneyEdge", [edgeMesh, edgeMaterial, addBody](GameObject& go) {
                             go.AddComponent<engine::MeshFilter>()->SetMesh(edgeMesh);
                             go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(edgeMaterial);
                             go.AddComponent<Game::GameObjects::MoneyObject>();
                             addBody(go, kEdgeSize);
                         }};
    // Their callbacks add nothing: cutter, bale and slice begin as empty objects with a name.
    content.Cutter = {"Cutter", [](GameObject&) {}};
    content.Bale = {"Bale", [](GameObject&) {}};
    content.Slice = {"Slice", [](GameObject&) {}};
    content.SortBale = SortBalePrefab();
    content.CreditCardMaterials = CreditCardMaterials();
    return content;
}

void EnsureAudioManager(engine::Container& app) {
    // Rebuilding the scene must not add a second manager, so one that already exists is kept as it
    // is.
    if (engine::FindObjectOfType<Game::Audio::AudioManager>(true)) return;
    GameObject* go = engine::GameObject::Create("AudioManager");
    auto* audio = go->AddComponent<Game::Audio::AudioManager>();
    static const GameAudioMixer mixer = CreateGameAudioMixer();
    // The mixer, made once per run, is set up on the manager before OnInitialize starts it.
    AuthorAudioManager(*audio, mixer);
    audio->OnInitialize(app.TryResolve<Game::User::UserDataManager>());
}

/// The HUD's and the success popup's hooks, bound to the application's services. Each service
/// is looked up when used, so a run without one (a test's bare container) answers "no".
std::shared_ptr<Game::Views::HudServices> MakeHudServices(engine::Container& app,
                                                          PopupSystem::PopupController* popups) {
    using namespace Game::Views;
    using Helpers::Ads::AdResult;
    using Helpers::Ads::RewardedRequest;
    auto hooks = std::make_shared<HudServices>();
    // The hooks keep this plain pointer and look services up on every call, so the container must
    // live longer than the hooks.
    engine::Container* a = &app;
    auto map = [a] { return a->TryResolve<Game::Map::MapDataManager>(); };
    auto ads = [a] { return a->TryResolve<Helpers::Ads::AdManager>(); };
    // A missing map service counts as "nothing new" and not as an error.
    hooks->MapHasNew = [map] { return map() && map()->HasNew(); };
    hooks->MapHasFree = [map] { return map() && map()->HasFree(); };
    hooks->PrepareMapItems = [map] {
        if (auto* m = map(); m && m->IsInitialized()) m->UpdateItems();
    };
    hooks->IsGameSceneActive = [] {
        return SceneUtils::TavoSceneManager::ActiveScene == SceneUtils::TavoScene::Game;
    };
    hooks->LoadMapScene = [] {
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Map,
                                                SceneUtils::TavoSceneManager::AppTransition);
    };
    hooks->SendButtonEvent = [](const std::string& name, int level) {
        DefaultNamespace::QuillonAnalyticManager::SendButtonEvent(name, level);
    };
    hooks->SendLevelCompleted = [a](int level) {
        if (auto* analytics = a->TryResolve<DefaultNamespace::QuillonAnalyticManager>())
            analytics->LevelCompleted(level);
    };
    hooks->ShowNoRewardedMessage = [a] {
        // Tries the container first and then the global instance; with neither, the message is
        // dropped.
        auto* info = a->TryResolve<Game::UI::InfoText>();
        if (!info) info = Game::UI::InfoText::Instance();
        if (info) info->Show(Game::UI::InfoText::Type::NoRewarded);
    };
    hooks->ShowNoRewardMessage = [a] {
        auto* info = a->TryResolve<Game::UI::InfoText>();
        if (!info) info = Game::UI::InfoText::Instance();
        if (info) info->Show(Game::UI::InfoText::Type::NoReward);
    };
    engine::Ref<PopupSystem::PopupController> popupRef = popups;
    hooks->ShowSettingsPopup = [popupRef] {
        if (popupRef) popupRef->ShowPopup(PopupSystem::PopupType::Settings, true);
    };
    hooks->IsRewardedReady = [ads] { return ads() && ads()->IsRewardedReady(); };
    hooks->ShowRewarded = [ads](const RewardedAsk& ask, std::function<void(RewardedOutcome)> done) {
        Helpers::Ads::AdManager* manager = ads();
        if (!manager) {
            // With no advert service the answer is given at once, so the caller is not left
            // waiting for a result that cannot come.
            if (done) done(RewardedOutcome::DisplayFailed);
            return;
        }
        // One answer per request: the handler removes itself, and drops its own copy to end
        // the reference it holds on itself.
        using Handler = engine::Delegate<AdResult, const RewardedRequest&>;
        // The handler must be able to name itself in order to unsubscribe, so it lives in a shared
        // slot that its own lambda captures.
        auto slot = std::make_shared<Handler>();
        // ask is only borrowed and the answer comes later, so the name is copied for the
        // comparison in the handler.
        const std::string placement = ask.Placement;
        *slot = Handler([manager, slot, placement, done](AdResult result, const RewardedRequest& request) {
            // Every subscriber hears every result; an answer for another placement is ignored and
            // the handler goes on waiting.
            if (request.Placement != placement) return;
            manager->OnRewardedResult -= *slot;
            *slot = Handler{};
            // Converted by number, so RewardedOutcome has to list its values in the same order as
            // AdResult.
            if (done) done(static_cast<RewardedOutcome>(static_cast<int>(result)));
        });
        // Subscribed before the advert is requested, so an answer given during that very call is
        // not missed.
        manager->OnRewardedResult += *slot;
        RewardedRequest request;
        request.Placement = ask.Placement;
        request.RewardName = ask.RewardName;
        request.Level = ask.Level;
        manager->ShowRewardedAd(request);
    };
    hooks->ResetInterstitialCounter = [ads] {
        if (auto* m = ads()) m->ResetInterstitialCounter();
    };
    return hooks;
}

}  // namespace

namespace {

/// What the game scene's build parts share.
struct GameSceneBuild {
    SceneParts parts;
    // A Ref, because the scene may be destroyed between two steps; the install step then finds
    // null and does nothing.
    engine::Ref<Game::Installers::GameInstaller> installer;
    UiPrefabs::PopupLayer popups;
    Hud::HudParts hud;
    ::Helpers::UI::UpdatePopup::UpdatePopup* update = nullptr;
};

void BuildSceneRoot(GameSceneBuild& build, engine::Scene& scene) {
    // Created in the given scene explicitly, so the root belongs to it even while another scene is
    // active.
    GameObject* rootObject = engine::GameObject::Create("GameScene", &scene);
    build.parts.root = &rootObject->transform();
    build.installer = rootObject->AddComponent<Game::Installers::GameInstaller>();
}

void BuildTubeBars(SceneParts& s) {
    // A canvas of its own for the bars of all tubes. It must exist before BuildColorMachine, whose
    // tube template picks it up.
    ui::Canvas* bars = MakeCanvas("TubeBarsCanvas", 3);
    s.tubeBars = &bars->transform();
}

// The dialogs and the HUD exist before the level flow, so its installer finds them. Built as a part
// of their own: they are most of what the frame that shows the scene would otherwise build.
void BuildDialogsAndHud(GameSceneBuild& build, engine::Container& appContainer) {
    EnsureAudioManager(appContainer);
    build.popups = UiPrefabs::BuildPopupLayer();
    // The HUD takes the dialog layer's parents, so that layer is built on the line before.
    build.hud = Hud::BuildGameHud(nullptr, build.popups.PopupParents);
    BuildMoneyCatchHud(*build.hud.View);
    // The popup is given the ids only, in the order in which GiftItemDatas lists them.
    for (const auto& gift : GiftItemDatas()) build.hud.Success->_giftItemDatas.push_back(gift->Id);
    SceneParts& s = build.parts;
    // Passing false keeps the frame's local layout, so its offset now counts from the HUD's
    // parent. Without a HUD piece to go to, the frame stays on the state canvas.
    if (build.hud.ColorPieces && s.noteFrame)
        s.noteFrame->transform().SetParent(build.hud.ColorPieces, false);
    // Over every dialog; it asks at most once per run, when the configuration names a newer version.
    build.update = UiPrefabs::BuildUpdatePopup();
}

void InstallGameScene(GameSceneBuild& build, engine::Container& appContainer) {
    SceneParts& s = build.parts;
    Game::Installers::GameInstaller* installer = build.installer.Get();
    // The root was destroyed before this step came; there is nothing left to wire.
    if (!installer) return;
    const UiPrefabs::PopupLayer& popups = build.popups;
    const Hud::HudParts& hud = build.hud;
    ::Helpers::UI::UpdatePopup::UpdatePopup* update = build.update;
    auto hooks = MakeHudServices(appContainer, popups.Controller);
    if (auto* gift = engine::FindObjectOfType<Game::Controllers::GiftController>(true)) {
        // The gift's video goes through the same advert hooks as the HUD's.
        std::weak_ptr<Game::Views::HudServices> weak = hooks;
        gift->IsRewardedReady = [weak] {
            auto h = weak.lock();
            return h && h->IsRewardedReady && h->IsRewardedReady();
        };
        gift->ShowNoRewardedMessage = [weak] {
            if (auto h = weak.lock(); h && h->ShowNoRewardedMessage) h->ShowNoRewardedMessage();
        };
        gift->ShowRewarded = [weak](int level, std::function<void(bool)> done) {
            auto h = weak.lock();
            if (!h || !h->ShowRewarded) {
                // Reports "no reward" when the hooks are gone, so the gift screen always gets an
                // answer to act on.
                if (done) done(false);
                return;
            }
            h->ShowRewarded({"gift", "gift_claim_screen", level},
                            [done](Game::Views::RewardedOutcome outcome) {
                                // Only a completed video earns the gift; every other outcome
                                // becomes false.
                                if (done) done(outcome == Game::Views::RewardedOutcome::Completed);
                            });
        };
    }

    // Built once per run; kept to the end, since the pools' templates point into it.
    static const auto* content = new Game::Installers::LevelFlowContent(FlowContent());
    // The callback runs before the level flow is injected, which lets that flow find the hooks and
    // the dialogs. It captures by reference, which suits a callback needed only during this call.
    installer->Install(appContainer, *content, [&](engine::Container& c) {
        c.BindInstance<Game::Views::HudServices>(hooks);
        c.BindInstance<Game::UI::Popup::SuccessPopup>(hud.Success);
        c.BindInstance<Game::UI::Popup::SettingsPopup>(popups.Settings);
        c.BindInstance<Game::UI::Popup::RateUsPopup>(popups.RateUs);
    });
    // Null when no scene container could be made; the dialogs, the HUD and the controllers then
    // stay unwired. Otherwise the dialogs are injected first, and the scene parts are handed out
    // after the HUD is installed.
    if (engine::Container* c = installer->container()) {
        UiPrefabs::InjectPopupLayer(*c, popups);
        if (update) update->OnInstaller(*c);
        Hud::InstallHud(*c, hud);
        ApplyMaterialsAndMarkers(s, *c);
        WirePanels(s, *c);
    }
}

}  // namespace

// Returns 19 steps: 17 part builders, the dialogs with the HUD, and the install. Nothing is
// created until a step is called. All steps hold the same build through a shared pointer, so it
// lives as long as the last of them, while scene and container are kept as plain pointers and must
// outlive the list.
std::vector<engine::SceneStep> GameSceneSteps(engine::Scene& scene, engine::Container& appContainer) {
    auto build = std::make_shared<GameSceneBuild>();
    build->parts.app = &appContainer;
    engine::Scene* where = &scene;
    // The floor and the machines one a frame, so a load that is held (the start-up's loading bar)
    // spreads them over frames and no frame of the bar is long; the dialogs, the HUD and the
    // installer last, so nothing of the level flow is wired while the scene before is on screen.
    using Builder = void (*)(SceneParts&);
    // The panels before the colour machine: it is handed the note images.
    static constexpr Builder kParts[] = {
        BuildCameraAndLights, BuildFloor,     BuildDimmer, BuildTubeBars,   BuildPanels, BuildColorMachine,
        BuildPrintMachine,    BuildCardLooks, BuildAtm,    BuildSortAtm,    BuildCutter, BuildCounter,
        BuildSeparate,        BuildFligran,   BuildSort,   BuildMoneyCatch, BuildGift};
    std::vector<engine::SceneStep> steps;
    for (Builder part : kParts)
        steps.push_back([build, where, part, first = part == kParts[0]] {
            if (first) BuildSceneRoot(*build, *where);
            part(build->parts);
        });
    steps.push_back([build, app = &appContainer] { BuildDialogsAndHud(*build, *app); });
    steps.push_back([build, app = &appContainer] { InstallGameScene(*build, *app); });
    return steps;
}

void BuildGameScene(engine::Scene& scene, engine::Container& appContainer) {
    // Runs all the steps at once, for a caller that needs the finished scene when this returns.
    for (const engine::SceneStep& step : GameSceneSteps(scene, appContainer)) step();
}

void RegisterGameScene(engine::SceneManager& scenes, engine::Container& appContainer) {
    engine::Container* app = &appContainer;
    // The callback makes a new list for every load, so each load starts with an empty
    // GameSceneBuild. The container must outlive the registration.
    scenes.RegisterInSteps(SceneUtils::SceneName(SceneUtils::TavoScene::Game),
                           [app](engine::Scene& scene) { return GameSceneSteps(scene, *app); });
}

}  // namespace Game::Content
