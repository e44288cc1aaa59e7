/*
 * Runs the same writing function in two passes, first into a sink without a target to collect
 * lengths and the total, then into the real stream with those lengths at hand. Each pass is
 * published through a thread-local pointer, so code called by the function reaches it without a
 * parameter.
 */
#include "BlobLengthPlan.h"

#include <stdexcept>

namespace cereal
{
    namespace
    {
        // Sets the pass for this thread and takes it back also where the writing throws.
        class CurrentPass
        {
        public:
            // Keeps the earlier pass, so a nested one hands back to it when it ends.
            explicit CurrentPass(BlobPass& pass)
                : _previous(BlobPass::current())
            {
                BlobPass::current() = &pass;
            }
            ~CurrentPass() { BlobPass::current() = _previous; }
            CurrentPass(CurrentPass const&) = delete;
            CurrentPass& operator=(CurrentPass const&) = delete;

        private:
            BlobPass* _previous;
        };
    }

    std::streamsize CountingOutputBuffer::xsputn(char const* data, std::streamsize count)
    {
        // Without a target all bytes count as taken; with one, only those that it accepted are
        // counted.
        auto const taken = _target ? _target->sputn(data, count) : count;
        _count += static_cast<uint64_t>(taken);
        return taken;
    }

    CountingOutputBuffer::int_type CountingOutputBuffer::overflow(int_type character)
    {
        // An end-of-file argument carries no character, so success is reported and nothing is
        // counted.
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        if (_target && traits_type::eq_int_type(_target->sputc(traits_type::to_char_type(character)), traits_type::eof())) {
            return traits_type::eof();
        }
        ++_count;
        return character;
    }

    BlobPass*& BlobPass::current()
    {
        static thread_local BlobPass* pass = nullptr;
        return pass;
    }

    BlobLengthPlan BlobLengthPlan::count(std::function<void(std::ostream&)> const& write)
    {
        BlobLengthPlan result;
        CountingOutputBuffer sink(nullptr);
        BlobPass pass{.sink = sink, .counted = &result._lengths, .planned = nullptr};
        CurrentPass current(pass);
        std::ostream stream(&sink);
        write(stream);
        result._totalBytes = sink.getCount();
        return result;
    }

    void BlobLengthPlan::write(std::ostream& target, std::function<void(std::ostream&)> const& write) const
    {
        CountingOutputBuffer sink(target.rdbuf());
        BlobPass pass{.sink = sink, .counted = nullptr, .planned = &_lengths};
        CurrentPass current(pass);
        std::ostream stream(&sink);
        write(stream);
        // Compares the lengths used as well as the bytes. By now the bytes have already gone to
        // the target.
        if (stream && (sink.getCount() != _totalBytes || pass.nextLength != _lengths.size())) {
            throw std::runtime_error("The data changed while it was written.");
        }
    }
}
