#include "KernelTracer.h"

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include "AtomicFileWriter.h"
#include "FileSystemErrorText.h"
#include "KivoException.h"

namespace
{
    constexpr int LineLength = 160;  // 159 characters and a line feed
    constexpr int LineCount = 13;
    constexpr int RingSize = 10;
    constexpr int FirstRingLine = 4;  // counted from 1

    std::string const TitleLine = "KIVO kernel trace. The next line is the most recent kernel call: if it is marked as running, that kernel did not return.";
    std::string const RingHeaderLine = "--- The last " + std::to_string(RingSize) + " calls follow as a ring, oldest first from the line stated above ---";

    // Cuts or pads to one length, so a rewrite covers the whole old line and leaves its neighbours
    // in place.
    std::string toFixedLine(std::string const& text)
    {
        auto line = text.substr(0, LineLength - 1);
        line.resize(LineLength - 1, ' ');
        return line + "\n";
    }
}

KernelTracer& KernelTracer::get()
{
    static KernelTracer instance;
    return instance;
}

KernelTracer::~KernelTracer()
{
    close();
}

void KernelTracer::start(std::filesystem::path const& path)
{
    std::lock_guard lock(_mutex);
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _callCount = 0;
    _kernelName = nullptr;
    // The trace is rewritten in place while kernels run; a FIFO would fill up and stop the engine, so only a
    // regular file (or a new one) is opened, with the save rule of every other file this program writes.
    std::filesystem::path target;
    try {
        target = resolveSaveTarget(path);
    } catch (KivoException const& exception) {
        throw KivoException("Could not open kernel trace file '" + path.string() + "': " + exception.what());
    }
    // Empties an existing file. Binary mode writes a line feed as one byte, which the offsets in
    // writeFixedLine rely on.
    _file = std::fopen(target.c_str(), "w+b");
    if (!_file) {
        throw KivoException(
            "Could not open kernel trace file '" + path.string() + "': " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Write) + ".");
    }
    // Must come before the first output to the stream. Without a buffer each line is handed to the
    // system at once and is not lost when the process crashes.
    std::setvbuf(_file, nullptr, _IONBF, 0);

    std::string content = toFixedLine(TitleLine) + toFixedLine("") + toFixedLine(RingHeaderLine);
    for (int line = FirstRingLine; line <= LineCount; ++line) {
        content += toFixedLine("");
    }
    std::fwrite(content.data(), 1, content.size(), _file);
}

void KernelTracer::close()
{
    std::lock_guard lock(_mutex);
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
}

void KernelTracer::setTimestep(uint64_t timestep)
{
    std::lock_guard lock(_mutex);
    if (_file) {
        _timestep = timestep;
    }
}

void KernelTracer::traceKernelStart(char const* kernelName)
{
    std::lock_guard lock(_mutex);
    if (!_file) {
        return;
    }
    // Counted before the line is written, since writeTraceLine subtracts 1 for a running call and
    // would wrap around at 0.
    ++_callCount;
    _kernelName = kernelName;
    writeTraceLine("running", false);
}

void KernelTracer::traceKernelEnd(int64_t durationNs)
{
    std::lock_guard lock(_mutex);
    if (!_file) {
        return;
    }
    std::ostringstream status;
    status.imbue(std::locale::classic());
    status << "done " << std::fixed << std::setprecision(3) << std::setw(10) << static_cast<double>(durationNs) / 1000000.0 << " ms";
    writeTraceLine(status.str(), true);
}

void KernelTracer::writeTraceLine(std::string const& status, bool finished)
{
    std::ostringstream entry;
    entry.imbue(std::locale::classic());
    entry << "[" << std::setw(10) << _callCount << " | timestep " << std::setw(12) << _timestep << "] " << std::left << std::setw(56)
          << (_kernelName ? _kernelName : "") << std::right << status;

    // Calls that have reached the ring once every started call has finished.
    auto ringCalls = finished ? _callCount : _callCount - 1;
    auto historyStart = ringCalls <= RingSize ? FirstRingLine : static_cast<int>(ringCalls % RingSize) + FirstRingLine;
    writeFixedLine(1, entry.str() + "  (history starts at line " + std::to_string(historyStart) + ")");

    // A running call stays out of the ring, so the calls before it remain readable. The count is 0
    // if an end arrives before the first start.
    if (finished && _callCount > 0) {
        writeFixedLine(static_cast<int>((_callCount - 1) % RingSize) + FirstRingLine - 1, entry.str());
    }
}

// lineIndex counts from 0 but FirstRingLine from 1, hence the - 1 for ring entries: calls 1 and 11
// both go to index 3.
void KernelTracer::writeFixedLine(int lineIndex, std::string const& text)
{
    auto line = toFixedLine(text);
    std::fseek(_file, static_cast<long>(lineIndex) * LineLength, SEEK_SET);
    std::fwrite(line.data(), 1, line.size(), _file);
}
