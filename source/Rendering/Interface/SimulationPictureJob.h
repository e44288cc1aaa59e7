#pragma once

#include <memory>

// A picture of the world made a piece at a time, so that the program's window goes on between the pieces: the
// glow first where the picture takes one, then one tile per piece, and each band of tiles goes to the receiver
// as soon as it is complete. The world stands still from the start to the end, so that every tile shows the same
// moment. A job dropped before its end frees what it holds and lets the world run on as it did. Main thread only.
class _SimulationPictureJob
{
public:
    virtual ~_SimulationPictureJob() = default;

    // Throws KivoException when the piece cannot be rendered; the job is to be dropped then.
    virtual void renderNextPiece() = 0;
    virtual bool isComplete() const = 0;
    // The share of the picture's pixels rendered, the glow's included, in [0, 1].
    virtual double getProgress() const = 0;
};
using SimulationPictureJob = std::unique_ptr<_SimulationPictureJob>;
