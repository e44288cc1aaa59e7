#include "ThreadFiber.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "BlockExecutor.h"

namespace
{
    // A fiber stack of StackSizeBytes below its top plus a guard page that turns an overflow into a crash
    // at the spot. Stacks are page aligned, so without an offset the hot frames of all fibers of a block
    // would fall into the same few cache sets; each stack top is moved down by its own number of cache
    // lines instead.
    class GuardedStackAllocator
    {
    public:
        explicit GuardedStackAllocator(unsigned int index)
            : _topOffsetBytes((index * 17 % 64) * 64)
        {}

        boost::context::stack_context allocate()
        {
            auto const pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            auto const mappedBytes = getMappedBytes(pageSize);
            auto base = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
            if (base == MAP_FAILED) {
                throw std::bad_alloc();
            }
            mprotect(base, pageSize, PROT_NONE);
            boost::context::stack_context result;
            result.size = mappedBytes - _topOffsetBytes;
            result.sp = static_cast<char*>(base) + result.size;
            return result;
        }

        void deallocate(boost::context::stack_context& stack)
        {
            auto const pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            munmap(static_cast<char*>(stack.sp) - stack.size, getMappedBytes(pageSize));
        }

    private:
        size_t getMappedBytes(size_t pageSize) const { return pageSize + ThreadFiber::StackSizeBytes + pageSize; }

        size_t _topOffsetBytes;
    };
}

ThreadFiber::ThreadFiber(BlockExecutor& executor, unsigned int index)
    : _context(std::allocator_arg, GuardedStackAllocator(index), [this, &executor](boost::context::fiber&& scheduler) {
        _scheduler = std::move(scheduler);
        for (;;) {
            executor.runAssignedWork(*this);
            _scheduler = std::move(_scheduler).resume();
        }
        return std::move(_scheduler);
    })
{}

void ThreadFiber::assign(unsigned int thread)
{
    _thread = thread;
}
