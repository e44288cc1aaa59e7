#include "KivoProgram.h"

int main(int argc, char** argv)
{
    return KivoProgram::run(argc, argv);
}
