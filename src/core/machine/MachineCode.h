#pragma once

#include <string>

#include "machine/MltsysInfo.h"

// The machine code of a machine selection: a letter of "XUGJBPDAZT" and,
// for an integrated system, the slot character ('1' to '8', '0' for slot 8
// of an ALISA3 system). Empty when nothing (or nothing valid) is selected.
std::string GetMachineCode(int selection, const MltsysArray& systems);
