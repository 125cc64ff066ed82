/*
 * Checks the transform hierarchy: how local and world poses convert into each other, what
 * reparenting keeps, how children are ordered, and whether cached world values follow changes in
 * ancestors. Objects are built in a fresh runtime for each test, and no frame is stepped, so every
 * result must be right as soon as a setter returns. Most poses are compared within a tolerance,
 * while the cache test demands exact equality.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Compares each component by absolute difference, because rotations through sines and cosines
// leave small rounding errors.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Runtime runtime;
};
}  // namespace

TEST_F(TransformTest, ChildWorldPoseComposesParentTranslationRotationAndScale) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    // Passing false keeps the local pose instead of the world pose. The parent moves only
    // afterwards, so the child must pick up later changes as well.
    child->transform().SetParent(&parent->transform(), false);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});

    // +Z of the parent points along world +X after a 90 degree yaw; scale doubles the offset.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    child->transform().SetPosition({10, 5, 0});
    // Undoing the parent's pose: (10, 5, 0) less (10, 0, 0) is (0, 5, 0), the yaw leaves Y alone,
    // and halving for the scale gives 2.5.
    ExpectNear(child->transform().localPosition(), {0, 2.5f, 0});
    ExpectNear(parent->transform().InverseTransformPoint(child->transform().position()), {0, 2.5f, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAskedNotTo) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform().SetPosition({1, 2, 3});
    a->transform().SetEulerAngles({0, 45, 0});
    b->transform().SetPosition({-5, 0, 0});
    b->transform().SetEulerAngles({0, 0, 30});

    // By default the world pose is kept, so the local pose has to be recomputed against b's offset
    // and roll.
    a->transform().SetParent(&b->transform());
    ExpectNear(a->transform().position(), {1, 2, 3});
    ExpectNear(a->transform().forward(), Transform::EulerToQuat({0, 45, 0}) * glm::vec3(0, 0, 1));

    a->transform().SetParent(nullptr);
    ExpectNear(a->transform().position(), {1, 2, 3});

    a->transform().SetLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is now read in b's rolled space, which puts the world x at about -5 +
    // 0.87 = -4.13.
    a->transform().SetParent(&b->transform(), false);
    EXPECT_NE(a->transform().position(), glm::vec3(1, 0, 0));
    ExpectNear(a->transform().localPosition(), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
    GameObject* go = GameObject::Create();
    for (glm::vec3 e : {glm::vec3(0, 0, 0), glm::vec3(30, 0, 0), glm::vec3(0, 270, 0), glm::vec3(10, 20, 30),
                        glm::vec3(350, 45, 10)}) {
        go->transform().SetLocalEulerAngles(e);
        // Angles are expected back in the 0 to 360 range, so 270 must not return as -90. The
        // tolerance is looser because these are degrees that went through a quaternion.
        ExpectNear(go->transform().localEulerAngles(), e, 1e-2f);
    }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    GameObject* go = GameObject::Create();
    go->transform().SetPosition({0, 5, -10});
    go->transform().LookAt({0, 0, 0});
    ExpectNear(go->transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));
    // Forward alone would also match an upside-down pose, so the up vector is checked too.
    EXPECT_GT(go->transform().up().y, 0.0f);
}

TEST_F(TransformTest, SiblingOrderAndLookupByName) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    for (GameObject* g : {a, b, c}) g->transform().SetParent(&root->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &c->transform());
    // An index past the end is clamped to the last place: the order goes from c, a, b to c, b, a.
    a->transform().SetSiblingIndex(99);
    EXPECT_EQ(root->transform().GetChild(2), &a->transform());
    EXPECT_EQ(root->transform().Find("b"), &b->transform());
    EXPECT_EQ(root->transform().Find("zzz"), nullptr);
    // A parent cannot become its own descendant's child.
    root->transform().SetParent(&a->transform());
    // The refused call leaves root where it was, without a parent.
    EXPECT_EQ(root->transform().parent(), nullptr);
}

// World rotation, scale and inverse are kept once worked out: a change above must still reach
// them, and they must equal what working them out afresh gives, bit for bit (replays hash them).
TEST_F(TransformTest, KeptWorldRotationScaleAndInverseFollowChangesAbove) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    GameObject* leaf = GameObject::Create("leaf");
    mid->transform().SetParent(&root->transform(), false);
    leaf->transform().SetParent(&mid->transform(), false);
    leaf->transform().SetLocalEulerAngles({10, 20, 30});
    leaf->transform().SetLocalScale({1, 3, 1});
    // Multiplies from the root down. Floating-point products can differ in their last bits when
    // grouped differently, so this order matters to the exact comparisons below.
    auto fresh = [&] {
        const Transform *r = &root->transform(), *m = &mid->transform(), *l = &leaf->transform();
        return std::pair{r->localRotation() * m->localRotation() * l->localRotation(),
                         r->localScale() * m->localScale() * l->localScale()};
    };
    // Each pass reads the world values first, which gets them cached, and then changes an
    // ancestor, so the next pass would catch a stale value. The leaf's scale goes from (1, 3, 1)
    // to (2, 6, 2) after root changes, then to (1, 6, 2) after mid changes.
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(leaf->transform().rotation(), fresh().first);
        EXPECT_EQ(leaf->transform().lossyScale(), fresh().second);
        EXPECT_EQ(leaf->transform().worldToLocalMatrix(),
                  glm::inverse(leaf->transform().localToWorldMatrix()));
        if (step == 0) {
            root->transform().SetLocalEulerAngles({0, 90, 0});
            root->transform().SetLocalScale({2, 2, 2});
        } else {
            mid->transform().SetLocalRotation(Transform::EulerToQuat({45, 0, 0}));
            mid->transform().SetLocalScale({0.5f, 1, 1});
        }
    }
    // Moving the leaf past mid must also drop its cached values: mid's 0.5 no longer counts, so
    // the scale returns to (2, 6, 2).
    leaf->transform().SetParent(&root->transform(), false);
    EXPECT_EQ(leaf->transform().rotation(),
              root->transform().localRotation() * leaf->transform().localRotation());
    EXPECT_EQ(leaf->transform().lossyScale(),
              root->transform().localScale() * leaf->transform().localScale());
}
