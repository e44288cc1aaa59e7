#pragma once

#include "Data/Description/CellTypeGenomeDescs.h"

// The records installed when the user chooses a cell type or a mode in the node editor. A mode number outside
// the cell type's modes fails the check.
CellTypeGenomeDesc createDefaultCellType(int cellType);
SensorModeGenomeDesc createDefaultSensorMode(int mode);
GeneratorModeGenomeDesc createDefaultGeneratorMode(int mode);
AttackerModeGenomeDesc createDefaultAttackerMode(int mode);
MuscleModeGenomeDesc createDefaultMuscleMode(int mode);
ReconnectorModeGenomeDesc createDefaultReconnectorMode(int mode);
MemoryModeGenomeDesc createDefaultMemoryMode(int mode);
CommunicatorModeGenomeDesc createDefaultCommunicatorMode(int mode);
