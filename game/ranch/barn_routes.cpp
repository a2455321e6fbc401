#include "game/ranch/barn_routes.hpp"
