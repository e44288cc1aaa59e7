#pragma once

#include <streambuf>
#include <string>

// Stream buffers over memory for the nested archives of data blobs: one collects what an archive
// writes, the other lets an archive read a byte range without copying it again.
class StringOutputBuffer : public std::streambuf
{
public:
    std::string const& getContent() const { return _content; }

protected:
    std::streamsize xsputn(char const* data, std::streamsize count) override
    {
        _content.append(data, static_cast<size_t>(count));
        return count;
    }
    int_type overflow(int_type character) override
    {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            _content.push_back(traits_type::to_char_type(character));
        }
        return traits_type::not_eof(character);
    }

private:
    std::string _content;
};

class MemoryInputBuffer : public std::streambuf
{
public:
    MemoryInputBuffer(char const* data, size_t size)
    {
        auto begin = const_cast<char*>(data);
        setg(begin, begin, begin + size);
    }

    size_t getRemainingSize() const { return static_cast<size_t>(egptr() - gptr()); }
    char const* getPosition() const { return gptr(); }
    // count must not exceed getRemainingSize().
    void skip(size_t count) { setg(eback(), gptr() + count, egptr()); }
    // Gives back bytes just read; count must not exceed what was read.
    void unread(size_t count) { setg(eback(), gptr() - count, egptr()); }
};
