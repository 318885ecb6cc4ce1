/*
 * Defines the defaulted constructor and destructor; the accessors are inline.
 */
#include "description/QuorTableDesc.h"

QuorTableDesc::QuorTableDesc() = default;

QuorTableDesc::~QuorTableDesc() = default;
