#include "KivoException.h"

#include "Callstack.h"

KivoException::KivoException(std::string const& message)
    : std::runtime_error(message)
    , _callstack(captureCallstack(1))
{}
