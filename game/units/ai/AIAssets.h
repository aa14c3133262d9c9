#pragma once
// Registration of the action and decision assets and loading of the state files.
#include <string>

namespace fl {

struct AssetErrors;

// Puts one instance of every action and decision class into the asset database,
// each named after its class. Safe to call more than once.
void RegisterAIActionsAndDecisions();

// Loads one AI file: { "remainInState": name, "states": [ { "name", "stateEnterActions",
// "stateActions", "stateExitActions", "transitions": [ { "decision", "trueState",
// "falseState" } ] } ] }. States may name states of this file or of files loaded earlier;
// "" (or a missing key) for a transition state means stay. Every problem goes to
// `errors`, naming file and JSON path; a state name loaded before is refused.
bool LoadAIStateFile(const std::string& file, AssetErrors* errors);

// Every file of <content>/ai, in name order; an empty folder is a problem. All
// files are read even when one fails.
bool LoadAIStates(AssetErrors* errors);

}  // namespace fl
