/*
 * Keeps the list of open screens in step with the objects placed in the scene. The one-argument
 * Push resolves the canvas through the bound anchor and hands over to the two-argument form, which
 * loads, places and records the screen. Entries do not keep their objects alive, so Push and Pop
 * first clear out the dead ones, while lookups just pass over them. Back and Menu ask only the
 * last entry.
 */
#include "services/ui_mgr.h"

#include "platform/context/engine_context.h"
#include "platform/log/log.h"
#include "platform/resources/instantiate.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene.h"
#include "platform/widgets/event_system.h"

#include <algorithm>
#include <memory>

namespace brick {
namespace {

std::unique_ptr<UIMgr>& Slot() {
  // One per game: the slot lives in the bound engine context.
  return engine::CurrentContext().Slot<std::unique_ptr<UIMgr>>();
}

}  // namespace

UIMgr& UIMgr::Instance() {
  std::unique_ptr<UIMgr>& slot = Slot();
  // The constructor is private, so std::make_unique could not call it.
  if (!slot) slot.reset(new UIMgr());
  return *slot;
}

void UIMgr::ResetInstance() {
  Slot().reset();
}

void UIMgr::BindScene(engine::GameObject& anchor) {
  _sceneAnchor.reset(&anchor);
}

engine::GameObject* UIMgr::BoundCanvas() const {
  engine::GameObject* anchor = _sceneAnchor.get();
  if (!anchor) return nullptr;
  return anchor->scene().Find(kCanvasName);
}

engine::GameObject* UIMgr::Push(std::string_view uiName) {
  // Tested before the scene and canvas, so asking again for an open screen returns null without
  // logging an error.
  if (HasUI(uiName)) return nullptr;
  if (!_sceneAnchor) {
    engine::log::Error("UIMgr.Push(", uiName, "): no scene to open the screen in");
    return nullptr;
  }
  engine::GameObject* canvas = BoundCanvas();
  if (!canvas) {
    engine::log::Error("UIMgr.Push(", uiName, "): the scene has no active object named \"",
                       kCanvasName, "\"");
    return nullptr;
  }
  return Push(uiName, canvas);
}

engine::GameObject* UIMgr::Push(std::string_view uiName, engine::GameObject* canvas) {
  DropGone();
  if (HasUI(uiName)) return nullptr;
  if (!canvas) {
    engine::log::Error("UIMgr.Push(", uiName, "): no canvas to open the screen on");
    return nullptr;
  }
  std::string path = std::string(kTemplateFolder) + std::string(uiName);
  engine::TemplateRef screen = engine::Resources::LoadTemplate(path);
  if (!screen) {
    engine::log::Error("UIMgr.Push(", uiName, "): no screen template at \"", path, "\"");
    return nullptr;
  }
  engine::GameObject* ui = engine::Instantiate(canvas->scene(), *screen, canvas);
  _uiList.push_back(Unit{std::string(uiName), engine::Ref<engine::GameObject>(ui)});
  return ui;
}

bool UIMgr::Pop() {
  // Afterwards the last entry is sure to have a live object, which the unchecked use of ui below
  // relies on.
  DropGone();
  if (_uiList.empty()) return false;
  engine::GameObject* ui = _uiList.back().ui.get();
  ui->scene().Destroy(ui);
  // The entry goes at once, though the object lasts until the end of the frame, so the same name
  // can be pushed again straight away.
  _uiList.pop_back();
  return true;
}

ScreenKeys* UIMgr::TopScreenKeys() const {
  engine::GameObject* top = _uiList.empty() ? nullptr : _uiList.back().ui.get();
  return top ? top->GetComponent<ScreenKeys>() : nullptr;
}

bool UIMgr::Back() {
  ScreenKeys* keys = TopScreenKeys();
  return keys && keys->OnBack();
}

bool UIMgr::Menu() {
  ScreenKeys* keys = TopScreenKeys();
  return keys && keys->OnMenu();
}

bool UIMgr::HasUI(std::string_view uiName) const {
  return FindUI(uiName) != nullptr;
}

engine::GameObject* UIMgr::FindUI(std::string_view uiName) const {
  for (const Unit& unit : _uiList) {
    if (unit.name != uiName) continue;
    // A matching entry whose object is gone does not count, so HasUI reads false and Push accepts
    // the name again.
    if (engine::GameObject* ui = unit.ui.get()) return ui;
  }
  return nullptr;
}

bool UIMgr::IsMousePositionOverUI() const {
  engine::GameObject* canvas = BoundCanvas();
  if (!canvas) return false;
  // The event system is looked for on the canvas object itself; without one there the answer is
  // false.
  engine::EventSystem* events = canvas->GetComponent<engine::EventSystem>();
  return events && events->IsPointerOverUI();
}

void UIMgr::DropGone() {
  std::erase_if(_uiList, [](const Unit& unit) { return !unit.ui; });
}

}  // namespace brick
