#pragma once

// kivo-cli's main: the console streams, the loggers and the report of an error that ended the program.
namespace ProgramMain
{
    int run(int argc, char** argv);
}
