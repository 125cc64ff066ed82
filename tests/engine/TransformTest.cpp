#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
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

    a->transform().SetParent(&b->transform());
    ExpectNear(a->transform().position(), {1, 2, 3});
    ExpectNear(a->transform().forward(), Transform::EulerToQuat({0, 45, 0}) * glm::vec3(0, 0, 1));

    a->transform().SetParent(nullptr);
    ExpectNear(a->transform().position(), {1, 2, 3});

    a->transform().SetLocalPosition({1, 0, 0});
    a->transform().SetParent(&b->transform(), false);
    EXPECT_NE(a->transform().position(), glm::vec3(1, 0, 0));
    ExpectNear(a->transform().localPosition(), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
    GameObject* go = GameObject::Create();
    for (glm::vec3 e : {glm::vec3(0, 0, 0), glm::vec3(30, 0, 0), glm::vec3(0, 270, 0), glm::vec3(10, 20, 30),
                        glm::vec3(350, 45, 10)}) {
        go->transform().SetLocalEulerAngles(e);
        ExpectNear(go->transform().localEulerAngles(), e, 1e-2f);
    }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    GameObject* go = GameObject::Create();
    go->transform().SetPosition({0, 5, -10});
    go->transform().LookAt({0, 0, 0});
    ExpectNear(go->transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));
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
    a->transform().SetSiblingIndex(99);
    EXPECT_EQ(root->transform().GetChild(2), &a->transform());
    EXPECT_EQ(root->transform().Find("b"), &b->transform());
    EXPECT_EQ(root->transform().Find("zzz"), nullptr);
    // A parent cannot become its own descendant's child.
    root->transform().SetParent(&a->transform());
    EXPECT_EQ(root->transform().parent(), nullptr);
}
