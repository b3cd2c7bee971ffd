#pragma once
// Questions asked of one reading (a string of field codes, FieldCodes.h).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

// How many tokens carry the code.
uint32_t count_field(const GString& reading, uint32_t code);

// The first position that carries the code; -1 when none does.
int32_t find_field(const GString& reading, uint32_t code);

// out becomes the reading's codes as 32-bit numbers. Answers 0, or
// kGrowthFailed when out cannot grow.
uint32_t reading_codes(const GString& reading, GVector<uint32_t>& out);

}  // namespace zcore
