// Binds a screen's click handlers to the buttons of its template by handler name.
//
// A screen template names, on each of its buttons, the handler of the screen's component that a
// click runs ("OnStoreClick"). The screen fills a table in its Awake and binds it once:
//
//   ButtonHandlerTable handlers{{"OnStoreClick", [this] { OnStoreClick(); }},
//                               {"OnSettingClick", [this] { OnSettingClick(); }}};
//   handlers.Bind(gameObject());
//
// Binding adds a listener to every button under the screen, hidden ones included. A button
// whose name has no handler in the table is logged as an error and stays unbound. The listeners
// capture the screen; they live on its buttons, so they go with the screen.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class GameObject;

class ButtonHandlerTable {
 public:
  using Handler = std::function<void()>;

  ButtonHandlerTable() = default;
  ButtonHandlerTable(std::initializer_list<std::pair<std::string, Handler>> entries);

  // Adds a handler under `name`. A name already present, or an empty handler, is refused
  // (logged).
  void Add(std::string name, Handler handler);
  bool Has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

  // Adds the named handler to every Button at or below `root` whose onClickHandler is set, and
  // returns how many were bound. Call once per screen: binding again adds the listeners again.
  int Bind(GameObject& root) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine
