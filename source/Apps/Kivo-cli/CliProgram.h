#pragma once

// Everything kivo-cli does after its loggers exist: options, console, facades, login, world, run, output and the
// teardown in a fixed order. Returns the exit code; exceptions pass to the caller after the teardown, except that a
// lack of memory for the world, its time steps or the output ends the program with its own message and exit code 1.
namespace CliProgram
{
    int run(int argc, char** argv);
}
