#pragma once

// Everything kivo-cli does after its loggers exist: options, console, facades, login, world, run, output and the
// teardown in a fixed order. Returns the exit code; exceptions pass to the caller after the teardown, except that a
// lack of memory for the world or its time steps ends the program with its own message and exit code 1, and one for the
// output with its own message and exit code 4.
namespace CliProgram
{
    int run(int argc, char** argv);
}
