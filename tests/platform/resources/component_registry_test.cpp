// The component registry: lookup by name, shared base-class fields, refused registrations and
// adding a component by name at run time.
#include "platform/resources/component_registry.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "test_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// Checks the shared component registry that links type names to C++ types and their fields. Find
// gives the entry for a name or a C++ type, and RegisterComponent returns false and logs an error
// when it refuses one. The lookups rely on the test components being registered before the tests
// run. FieldNames keeps the registry's field order, which the first test compares.
std::vector<std::string> FieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const FieldInfo& field : type.fields()) names.push_back(field.name);
  return names;
}

TEST(ComponentRegistry, DerivedTypesShareTheFieldsOfTheirBase) {
  const ComponentType* box = ComponentRegistry::Instance().Find("TestBoxCollider");
  const ComponentType* sphere = ComponentRegistry::Instance().Find("TestSphereCollider");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(sphere, nullptr);
  // ElementsAre checks order as well as names: the shared base fields come first, then the type's
  // own.
  EXPECT_THAT(FieldNames(*box), ::testing::ElementsAre("isTrigger", "center", "size"));
  EXPECT_THAT(FieldNames(*sphere), ::testing::ElementsAre("isTrigger", "center", "radius"));
  EXPECT_TRUE(box->IsA<TestCollider>());
  EXPECT_TRUE(box->IsA<Component>());
  EXPECT_FALSE(box->IsA<TestSphereCollider>());
  EXPECT_TRUE(ComponentRegistry::Instance().Find("TestMarker")->fields().empty());
  // Looking up by C++ type must give the very same entry, not a copy, hence the pointer
  // comparison.
  EXPECT_EQ(ComponentRegistry::Instance().Find(typeid(TestBoxCollider)), box);
}

TEST(ComponentRegistry, RefusesATakenNameAndARepeatedField) {
  ScopedLogCapture log;
  EXPECT_FALSE(RegisterComponent<TestMarker>(ComponentRegistry::Instance(), "TestBoxCollider"));
  // The first registration keeps the name; the refused one must not replace its type.
  EXPECT_EQ(ComponentRegistry::Instance().Find("TestBoxCollider")->type(), typeid(TestBoxCollider));
  EXPECT_FALSE(RegisterComponent<TestRoute>(
      ComponentRegistry::Instance(), "TestRouteTwice", [](FieldSet<TestRoute>& f) {
        f.Field("endFlower", &TestRoute::endFlower).Field("endFlower", &TestRoute::endFlower);
      }));
  // A repeated field refuses the whole type, so the name stays unknown instead of holding a type
  // with half its fields.
  EXPECT_EQ(ComponentRegistry::Instance().Find("TestRouteTwice"), nullptr);
  EXPECT_TRUE(
      log->Has(LogLevel::Error,
               "ComponentRegistry: component type \"TestBoxCollider\" is registered twice"));
  EXPECT_TRUE(log->Has(LogLevel::Error,
                       "ComponentRegistry: TestRouteTwice declares field \"endFlower\" twice"));
}

TEST(ComponentRegistry, AddsAComponentByName) {
  Scene scene;
  GameObject* object = scene.CreateObject("Runner");
  Component* added = AddComponentByName(*object, "TestSphereCollider");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(object->GetComponent<TestSphereCollider>(), added);
  // No template supplies values here, so the radius is the component's own default.
  EXPECT_EQ(object->GetComponent<TestSphereCollider>()->radius, 0.5f);

  ScopedLogCapture log;
  EXPECT_EQ(AddComponentByName(*object, "Rigidbdy"), nullptr);
  EXPECT_TRUE(
      log->Has(LogLevel::Error, "AddComponentByName: no component type \"Rigidbdy\" (on Runner)"));
  // The sphere collider is the one component present: the failed add left nothing behind.
  EXPECT_EQ(object->components().size(), 1u);
}

}  // namespace
}  // namespace engine::testing
