#pragma once

// A write past the limit of the file size (RLIMIT_FSIZE) raises SIGXFSZ, whose default action ends the program
// without a word and leaves the temporary file of a save behind. Ignored, the write fails with EFBIG, which the
// save reports in words and cleans up after. Programs that exec another inherit the ignored signal.
namespace FileSizeLimitSignal
{
    // For the whole process; first thing in main.
    void ignore();
}
