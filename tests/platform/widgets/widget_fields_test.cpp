// Screen templates fill widget fields, including the rect transform's properties, which lay
// the widget out as they are set.
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/resources/test_components.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Runs the whole path from JSON text to live components: the template is written to a temporary
// asset folder, loaded, instantiated, and read back through the components. Names such as "Filled"
// and "MiddleLeft" have to arrive as enum values.
TEST(WidgetFields, ScreenTemplateFillsWidgetsAndLaysThemOut) {
  testing::TempAssets assets;
  assets.Write("UI/Panel.json", R"({
    "components": [{"type": "Canvas", "scaleMode": "Fit"}],
    "children": [{
      "name": "Bar",
      "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "pivot": [0.5, 1], "sizeDelta": [400, 60], "anchoredPosition": [0, -100]},
        {"type": "Image", "color": [1, 0.8, 0], "imageType": "Filled", "fillMethod": "Horizontal",
         "fillAmount": 2.0},
        {"type": "Button", "onClickHandler": "OnStoreClick", "interactable": false}
      ],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Text", "text": "LV.1", "fontSize": 30, "alignment": "MiddleLeft"}]}]
    }]})");
  Scene scene;
  ErrorReporter errors;
  TemplateRef t = Resources::LoadTemplate("UI/Panel", errors);
  // Stops here with the collected messages if the template did not load cleanly, since the checks
  // below would only repeat that failure.
  ASSERT_TRUE(errors.ok()) << ::testing::PrintToString(errors.errors());
  GameObject* root = Instantiate(scene, t);
  GameObject* bar = root->FindChild("Bar");
  // An assertion rather than an expectation, because the lines below dereference bar.
  ASSERT_NE(bar, nullptr);

  auto* image = bar->GetComponent<Image>();
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);  // clamped by the setter
  EXPECT_FALSE(bar->GetComponent<Button>()->interactable);
  EXPECT_EQ(bar->GetComponent<Button>()->onClickHandler, "OnStoreClick");
  // The path starts below the root, so the root's own name is not part of it.
  auto* label = root->FindChild("Bar/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "LV.1");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleLeft);

  // At the reference size the bar hangs 100 px below the top centre.
  glm::vec3 centre = bar->GetComponent<RectTransform>()->WorldCenter();
  // Both anchors are at x 0.5 and the offset is 0: 0.5 * 1080 = 540.
  EXPECT_NEAR(centre.x, 540.0f, 0.01f);
  // The pivot is on the top edge, at 1920 - 100 = 1820; the centre lies half of the 60 px height
  // lower, at 1790.
  EXPECT_NEAR(centre.y, 1920.0f - 100.0f - 30.0f, 0.01f);
}

}  // namespace
}  // namespace engine
