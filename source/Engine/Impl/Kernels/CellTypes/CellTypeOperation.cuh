#pragma once

struct Object;

// One cell that a cell-type kernel processes in the current step.
struct CellTypeOperation
{
    Object* cell;
};
