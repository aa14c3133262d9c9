/*
 * Answers the yes/no questions that state transitions ask, reading either the unit's controller or
 * the game-wide managers and changing nothing itself. A missing manager or agent counts as no.
 */
#include "game/units/ai/AIDecisions.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/level/EnemySpawnManager.h"
#include "game/units/ai/StateController.h"

namespace fl {

bool AllyBattleDecision::Decide(StateController*) const {
  LevelManager* level = LevelManager::instance.get();
  EnemySpawnManager* enemies = EnemySpawnManager::instance.get();
  return level && level->isInFight && enemies && !enemies->IsAllEnemiesDead();
}

bool CheckDistanceFromCurrentTarget::Decide(StateController* c) const {
  NavMeshAgent* agent = c->agent();
  // During path computation the remaining distance does not yet describe the new path. The limit
  // is whatever stoppingDistance the last action left on the agent.
  return agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance;
}

bool EnemyHasTargetDecision::Decide(StateController* c) const { return c->HasTarget(); }

bool IsGameOver::Decide(StateController*) const {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->currentGameState == GameStates::GameOver;
}

bool NoTargetDecision::Decide(StateController* c) const { return static_cast<bool>(c->currentTarget); }

}  // namespace fl
