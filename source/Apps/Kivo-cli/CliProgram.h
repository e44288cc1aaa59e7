#pragma once

// Everything kivo-cli does after its loggers exist: options, console, facades, login, world, run, output and the
// teardown in a fixed order. Returns the exit code; exceptions pass to the caller after the teardown.
namespace CliProgram
{
    int run(int argc, char** argv);
}
