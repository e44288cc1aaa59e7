#include "ReplyBody.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

void ReplyBody::PieceUnmapper::operator()(char* piece) const
{
    ::munmap(piece, PieceBytes);
}

ReplyBody::ReplyBody(uint64_t maxBytes)
    : _maxBytes(maxBytes)
{}

bool ReplyBody::announceLength(uint64_t lengthBytes)
{
    if (lengthBytes > _maxBytes) {
        return false;
    }
    _announcedBytes = lengthBytes;
    _announcedBody.reserve(lengthBytes);
    return true;
}

bool ReplyBody::append(char const* data, size_t lengthBytes)
{
    if (_sizeBytes + lengthBytes > std::min(_maxBytes, _announcedBytes.value_or(_maxBytes))) {
        return false;
    }
    if (_announcedBytes) {
        _announcedBody.append(data, lengthBytes);
        _sizeBytes += lengthBytes;
        return true;
    }
    while (lengthBytes > 0) {
        auto usedInLastPiece = _sizeBytes % PieceBytes;
        if (usedInLastPiece == 0 && _sizeBytes / PieceBytes == _pieces.size()) {
            auto mapped = ::mmap(nullptr, PieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) {
                throw std::bad_alloc();
            }
            Piece piece(static_cast<char*>(mapped));
            _pieces.push_back(std::move(piece));
        }
        auto copied = std::min<size_t>(lengthBytes, PieceBytes - usedInLastPiece);
        std::memcpy(_pieces.back().get() + usedInLastPiece, data, copied);
        data += copied;
        lengthBytes -= copied;
        _sizeBytes += copied;
    }
    return true;
}

uint64_t ReplyBody::getSizeBytes() const
{
    return _sizeBytes;
}

std::string ReplyBody::take()
{
    std::string result;
    if (_announcedBytes) {
        result = std::move(_announcedBody);
    } else {
        result.reserve(_sizeBytes);
        for (auto& piece : _pieces) {
            result.append(piece.get(), std::min<uint64_t>(PieceBytes, _sizeBytes - result.size()));
            piece.reset();
        }
    }
    _pieces.clear();
    _announcedBytes.reset();
    _announcedBody = {};
    _sizeBytes = 0;
    return result;
}
