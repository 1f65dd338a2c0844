// The screen stack: opens every screen of the game from its template on the scene's canvas, finds
// open screens by name and closes the top one.
//
// Contract:
// - One instance per game, kept in the bound engine context: created empty on first use
//   (Instance()) and destroyed with the context.
// - Screens are kept bottom (first opened) to top (last opened); no name is open twice. The stack
//   owns the copies it places and destroys them only in Pop(), which takes effect at the end of the
//   frame, so a handler that pops its own screen finishes its remaining steps.
// - Entries hold their screen by handle. A screen whose object is gone without a Pop (its scene was
//   destroyed) reads as not open, and its entry leaves the stack at the next Push or Pop.
// - The one-argument Push opens on the active object named "Canvas" of the bound scene (see
//   BindScene). Failures (a missing template, no canvas) are logged and leave the stack unchanged.
// - The front ends hand the back and menu keys to Back() and Menu(); the top screen answers them
//   (ScreenKeys), so no front end needs to know the screens.
// Main thread only. Returned object pointers are valid during the current call; keep a
// Ref<GameObject> across frames.
#pragma once

#include "platform/scene/ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace brick {

// What a screen does with the front ends' keys: the back key (Esc, a phone's back button, a
// controller's Back) and the menu key (a controller's Start). The component at a screen's root
// implements it; a screen without it ignores both.
class ScreenKeys {
 public:
  // Leaves the screen as its close button does; false when it has no way back.
  virtual bool OnBack() { return false; }
  // Answers the menu key; false when the screen ignores it.
  virtual bool OnMenu() { return false; }

 protected:
  ~ScreenKeys() = default;
};

class UIMgr {
 public:
  // One open screen.
  struct Unit {
    std::string name;                    // the screen name given to Push, compared exactly
    engine::Ref<engine::GameObject> ui;  // root of the placed screen copy
  };

  // Resource folder of the screen templates: a screen named N loads from "UI/" + N.
  static constexpr std::string_view kTemplateFolder = "UI/";
  // Name of the scene object the one-argument Push opens screens on.
  static constexpr std::string_view kCanvasName = "Canvas";

  // The single stack, created empty on first use.
  static UIMgr& Instance();
  // Forgets every entry (without destroying the screens) and the bound scene. For tests.
  static void ResetInstance();

  // Makes the scene of `anchor` the one whose canvas the one-argument Push uses. The anchor is
  // held by handle: once it is destroyed the binding lapses and Push(name) fails until the next
  // BindScene. The start-up component and the game manager bind their own objects.
  void BindScene(engine::GameObject& anchor);

  // Opens the screen on the bound scene's active object named "Canvas"; see the two-argument form.
  // Null (logged) when no scene is bound or it has no such object.
  engine::GameObject* Push(std::string_view uiName);
  // Places a copy of the template "UI/" + uiName under `canvas`, keeping the template's own local
  // layout relative to the canvas, and puts it on top of the stack. Returns its root, or null: at
  // once when a screen of that name is already open (no second copy), or after logging a missing
  // template or a null canvas. The screen's own component fills its texts when it starts.
  engine::GameObject* Push(std::string_view uiName, engine::GameObject* canvas);
  // Destroys the top screen, whatever its name, and removes it; false when none is open.
  bool Pop();
  // The back key: the top screen leaves as its close button does. False when no screen is open
  // or the top one has no way back; the desktop then quits.
  bool Back();
  // The menu key: the top screen answers it (the start screen opens the settings, the settings
  // close). False when no screen is open or the top one ignores it.
  bool Menu();
  // Whether a screen of that name is open.
  bool HasUI(std::string_view uiName) const;
  // Root of the open screen of that name, or null. Callers take the screen's component from it.
  engine::GameObject* FindUI(std::string_view uiName) const;
  // Whether the pointer's current position lies over a raycast-target widget of the bound scene's
  // canvas (its event system's pointer raycast); false without a canvas.
  bool IsMousePositionOverUI() const;

  // The open screens, bottom first, gone ones included until the next Push or Pop.
  const std::vector<Unit>& units() const { return _uiList; }

 private:
  UIMgr() = default;
  // Removes the entries whose screen object is gone.
  void DropGone();
  engine::GameObject* BoundCanvas() const;
  // The keys of the top screen; null when none is open or it does not take keys.
  ScreenKeys* TopScreenKeys() const;

  std::vector<Unit> _uiList;
  engine::Ref<engine::GameObject> _sceneAnchor;
};

}  // namespace brick
