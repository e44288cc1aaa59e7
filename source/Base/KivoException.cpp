/*
 * Captures the call stack when an exception is built, and tells memory shortages from other
 * failures.
 */
#include "KivoException.h"

#include <new>

#include "Callstack.h"

KivoException::KivoException(std::string const& message)
    : std::runtime_error(message)
    , _callstack(captureCallstack(1))
{}

bool isMemoryShortage(std::exception_ptr const& failure)
{
    // The type can be told only by rethrowing; the pointer must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (std::bad_alloc const&) {
        return true;
    } catch (CudaMemoryAllocationException const&) {
        return true;
    } catch (...) {
        return false;
    }
}
