#include "hardest_level.h"

#include "data/player_saver.h"
#include "game/game_mgr.h"
#include "platform/log/log.h"
#include "player/player.h"

namespace brick::bench {

// Sets the level id before CreateGame so that this level is built. The binding ends on return, so
// a caller that needs the context between steps must bind it again.
std::unique_ptr<GameSession> StartHardestLevel(const char* who) {
  std::unique_ptr<GameSession> session = GameSession::Start({});
  if (!session) return nullptr;
  auto bound = session->Bind();
  GameSaveData::PlayerSaver::SetLevelId(kHardestLevel);
  GameMgr* gm = GameMgr::Instance();
  if (!gm) return nullptr;
  gm->CreateGame();
  if (!gm->player) {
    engine::log::Error(who, ": level ", kHardestLevel, " placed no runner");
    return nullptr;
  }
  return session;
}

}  // namespace brick::bench
