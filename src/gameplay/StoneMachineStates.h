#pragma once

#include <any>
#include <string>
#include <vector>

#include "framework/StateMachine.h"
#include "platform/engine/Object.h"

class GameMainManager;
class ToolDigEntity;

// Base of the dig cycle's states, run by the central manager's stoneMachine.
class GameMainState : public State {
protected:
    GameMainManager* mgr() const;
    // Switches the dig machine to the named state at once.
    void ChangeState(const std::string& name, std::any stateData);
};

namespace StoneMachineStates {

// A fresh column of six rows is built and the diggers wait autoDigTime seconds.
class ReadyState : public GameMainState {
public:
    void OnEnter() override;
    void OnUpdate(float delta) override;
    void OnLeave() override;

private:
    float waitTimer = 0;
};

// Every tool on the grid drops a digger; the column scrolls up and grows while they sink; when
// the last is worn out, wait waitAfterDigTime and go back to the ready state.
class StartDig : public GameMainState {
public:
    void OnEnter() override;
    void OnUpdate(float delta) override;

    // The diggers of this dig still alive (for the panel, tests and tools).
    std::size_t DiggerCount() const { return digEntities.size(); }

private:
    std::vector<engine::Handle<ToolDigEntity>> digEntities;
    float waitTimer = 0;
    float min = 0;
};

}  // namespace StoneMachineStates

// Builds rows `first` and `first + 1 ... first + count - 1` of the column under the manager's
// digBlockRoot: six blocks each, placed by the column geometry, of kinds chosen per row. Rows
// that lie deeper than a digger can reach yet keep only their kinds until they come near
// (PlaceRowsWithinReach); `first` continues the column (the rows after those built so far).
void BuildBlockRows(GameMainManager& mgr, int first, int count);
// Places the built rows that have come within reach: every row whose top lies no deeper than
// a few rows below `lowestLocal` (the lower of the dig ground's bottom edge and the lowest
// digger, in the column's frame).
void PlaceRowsWithinReach(GameMainManager& mgr, float lowestLocal);
// Rows built but not placed as blocks yet.
int UnplacedBlockRows(const GameMainManager& mgr);
