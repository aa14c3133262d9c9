// The machine-readable side of the bot's summary: where coins went, and one JSON
// line per attempt for --record files.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "autopilot/AutoPilot.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace fl {

// The returned words become keys of the "spent" object in Record(), which appends them unescaped,
// so they must stay distinct and free of quotes. A kind without a case here would come out as "?".
const char* SpotKindName(SpotKind kind) {
  switch (kind) {
    case SpotKind::BarracksBox:
      return "barracks";
    case SpotKind::UnlockBox:
      return "unlock";
    case SpotKind::Upgrade:
      return "upgrade";
    case SpotKind::Gun:
      return "gun";
    case SpotKind::Armory:
      return "armory";
    case SpotKind::Collector:
      return "collector";
    case SpotKind::LevelUp:
      return "levelup";
  }
  return "?";
}

// Built in pieces because the level name is text of any length that may hold quotes: it goes
// through AppendJsonString, while the fixed fields go through bounded buffers.
std::string AutoPilotResult::Record() const {
  char head[160];
  std::snprintf(head, sizeof head, "{\"level\":%d,\"name\":", levelNumber);
  std::string out = head;
  AppendJsonString(out, levelName);
  // snprintf cuts off whatever does not fit, which would leave broken JSON, so this size has to
  // keep up with the fields added below.
  char body[600];
  std::snprintf(body, sizeof body,
                ",\"result\":\"%s\",\"attempt\":%d,\"game_seconds\":%.2f,\"silver_picked\":%d,\"gold_picked\":%d,"
                "\"gold_carried\":%d,\"gold_banked\":%d,\"kills\":%d,\"allies_lost\":%d,\"health_left\":%d,"
                "\"health_max\":%d,\"nukes\":%d,\"drones\":%d,\"boxes\":%d,\"storage_coins\":%d,\"truck_trips\":%d,"
                "\"direct_steering_met\":%d,\"factory_tanks_met\":%d,\"spent\":{",
                OutcomeWord(outcome), attempt, gameSeconds, silverPicked, goldPicked, goldCarried, goldBanked, kills,
                alliesLost, healthLeft, healthMax, nukes, drones, boxes, storageCoins, truckTrips, directSteeringMet,
                factoryTanksMet);
  out += body;
  for (int k = 0; k < kSpotKinds; ++k) {
    out += k ? ",\"" : "\"";
    out += SpotKindName(static_cast<SpotKind>(k));
    out += "\":" + std::to_string(spent[static_cast<size_t>(k)]);
  }
  out += ",\"other_silver\":" + std::to_string(silverSpentElsewhere);
  out += ",\"other_gold\":" + std::to_string(goldSpentElsewhere) + "}}";
  return out;
}

// A stack falls by what was paid (or dropped) and rises by what was picked up;
// the pick-ups of the frame are known from the hub's reports, so the rest of the
// change is spending.
void AutoPilot::NoteSpending(int silverNow, int goldNow) {
  // For example, a base of 10, 3 coins picked up since and 8 on the stack now give 10 + 3 - 8 = 5
  // coins out.
  const int silverOut = spendSilverBase_ + (current_.silverPicked - silverPickedBase_) - silverNow;
  const int goldOut = spendGoldBase_ + (current_.goldPicked - goldPickedBase_) - goldNow;
  // The bases move on even when nothing was spent, so no coin is booked twice.
  spendSilverBase_ = silverNow;
  spendGoldBase_ = goldNow;
  silverPickedBase_ = current_.silverPicked;
  goldPickedBase_ = current_.goldPicked;
  const bool paying = phase_ == AutoPilotPhase::Pay && target_;
  // A stack that rose by more than the reported pick-ups gives a negative figure, which is not
  // booked.
  if (silverOut > 0) {
    // Silver leaving during a level-up errand counts as spent elsewhere, since that spot takes
    // gold; the gold branch mirrors this.
    if (paying && payKind_ != SpotKind::LevelUp)
      current_.spent[static_cast<size_t>(payKind_)] += silverOut;
    else
      current_.silverSpentElsewhere += silverOut;
  }
  if (goldOut > 0) {
    if (paying && payKind_ == SpotKind::LevelUp)
      current_.spent[static_cast<size_t>(SpotKind::LevelUp)] += goldOut;
    else
      current_.goldSpentElsewhere += goldOut;
  }
}

void AutoPilot::WriteRecord(const AutoPilotResult& result) {
  if (recordPath.empty()) return;
  FILE* f = std::fopen(recordPath.c_str(), "a");
  if (!f) {
    LogError("autopilot: cannot write the record file '" + recordPath + "': " + std::strerror(errno));
    return;
  }
  const std::string line = result.Record() + "\n";
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // Buffered data may fail to reach the disk only at the close, so its result counts too. fclose
  // stands first in the condition so that the file is closed even after a short write.
  if (std::fclose(f) != 0 || !ok) LogError("autopilot: writing the record file '" + recordPath + "' failed");
}

}  // namespace fl
