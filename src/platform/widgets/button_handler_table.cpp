/*
 * Connects buttons to handlers through the name stored in each button. Entries from the
 * initializer list and later ones both pass through Add, so both get its checks. Bind then copies
 * matching handlers into the buttons' own listener lists, and the table need not outlive that
 * call.
 */
#include "platform/widgets/button_handler_table.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/widgets/button.h"

#include <vector>

namespace engine {
namespace {

// "Root/Panel/StoreBtn": the names from `root` down to `object`.
std::string PathFrom(const GameObject& root, const GameObject& object) {
  std::string path = object.name();
  // Stops at an object without a parent too, in case `root` is not an ancestor.
  for (const GameObject* o = &object; o != &root && o->parent(); o = o->parent())
    path = o->parent()->name() + "/" + path;
  return path;
}

}  // namespace

ButtonHandlerTable::ButtonHandlerTable(
    std::initializer_list<std::pair<std::string, Handler>> entries) {
  for (const auto& [name, handler] : entries) Add(name, handler);
}

void ButtonHandlerTable::Add(std::string name, Handler handler) {
  if (!handler) {
    log::Error("ButtonHandlerTable: handler ", name, " is empty");
    return;
  }
  // emplace alone would keep the first handler but drop the second silently; checking beforehand
  // lets it be logged.
  if (Has(name)) {
    log::Error("ButtonHandlerTable: handler ", name, " is already in the table");
    return;
  }
  handlers_.emplace(std::move(name), std::move(handler));
}

int ButtonHandlerTable::Bind(GameObject& root) const {
  std::vector<Button*> buttons;
  root.GetComponentsInChildren(buttons, /*includeInactive=*/true);
  int bound = 0;
  for (Button* button : buttons) {
    if (button->onClickHandler.empty()) continue;
    auto it = handlers_.find(button->onClickHandler);
    if (it == handlers_.end()) {
      log::Error("Button ", PathFrom(root, button->gameObject()), ": no handler ",
                 button->onClickHandler, " on ", root.name());
      continue;
    }
    button->AddListener(it->second);
    ++bound;
  }
  return bound;
}

}  // namespace engine
