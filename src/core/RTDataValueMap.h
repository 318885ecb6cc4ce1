#pragma once

#include "expr/VariableDataDH.h"

// Symbol name to value: what the real-time data manager and its viewers
// exchange, and what the decoder keeps its values in. The same map type as
// the expression engine's variables, so expressions read it directly.
// Elements stay where they are when others are added (a node-based map);
// only erasing or clearing moves them.
using RTDataValueMap = VariableValueMap;
