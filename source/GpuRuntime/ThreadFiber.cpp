#include "ThreadFiber.h"

#include <new>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include "BlockExecutor.h"

namespace
{
    // A fiber stack of StackSizeBytes below its top plus a guard page that turns an overflow into a crash
    // at the spot. Stacks are page aligned, so without an offset the hot frames of all fibers of a block
    // would fall into the same few cache sets; each stack top is moved down by its own number of cache
    // lines instead.
    //
    // The sanitizer keeps its marks of stack frames in memory that is unmapped, and a fiber ends inside a
    // frame that never returns: a stack's marks are cleared when it is handed out and when it is given back,
    // so that neither a new stack nor whatever is mapped there later inherits them.
    class GuardedStackAllocator
    {
    public:
        GuardedStackAllocator(unsigned int index, FiberSwitchAnnouncer& announcer)
            : _topOffsetBytes((index * 17 % 64) * 64)
            , _announcer(&announcer)
        {}

        boost::context::stack_context allocate()
        {
            auto const pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            auto const mappedBytes = getMappedBytes(pageSize);
            auto base = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
            if (base == MAP_FAILED) {
                throw std::bad_alloc();
            }
            // The guard page is a mapping of its own, which the system's limit of mappings may refuse.
            if (mprotect(base, pageSize, PROT_NONE) != 0) {
                munmap(base, mappedBytes);
                throw std::bad_alloc();
            }
            ASAN_UNPOISON_MEMORY_REGION(base, mappedBytes);
            boost::context::stack_context result;
            result.size = mappedBytes - _topOffsetBytes;
            result.sp = static_cast<char*>(base) + result.size;
            _announcer->setFiberStack(static_cast<char*>(base) + pageSize, result.size - pageSize);
            return result;
        }

        void deallocate(boost::context::stack_context& stack)
        {
            auto const pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            auto base = static_cast<char*>(stack.sp) - stack.size;
            ASAN_UNPOISON_MEMORY_REGION(base, getMappedBytes(pageSize));
            munmap(base, getMappedBytes(pageSize));
        }

    private:
        size_t getMappedBytes(size_t pageSize) const { return pageSize + ThreadFiber::StackSizeBytes + pageSize; }

        size_t _topOffsetBytes;
        FiberSwitchAnnouncer* _announcer;
    };
}

ThreadFiber::ThreadFiber(BlockExecutor& executor, unsigned int index)
    : _context(std::allocator_arg, GuardedStackAllocator(index, _announcer), [this, &executor](boost::context::fiber&& scheduler) {
        _scheduler = std::move(scheduler);
        _announcer.enteredFiber();
        while (!(FiberSwitchAnnouncer::Enabled && _retiring)) {
            executor.runAssignedWork(*this);
            suspend();
        }
        _announcer.leaveFiberForGood();
        return std::move(_scheduler);
    })
{}

// Destroying a suspended context unwinds the fiber through a switch that the sanitizer cannot be told about,
// so under the sanitizer the fiber leaves its loop instead.
ThreadFiber::~ThreadFiber()
{
    if constexpr (FiberSwitchAnnouncer::Enabled) {
        _retiring = true;
        resume();
    }
}

void ThreadFiber::assign(unsigned int thread)
{
    _thread = thread;
}
