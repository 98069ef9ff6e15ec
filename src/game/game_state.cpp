#include "game/game_state.h"

GameStateRecord GameState;
