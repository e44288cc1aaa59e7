#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/PictureData.h"
#include "Gui/Core/MainLoopEntity.h"
#include "PictureJob.h"

// How a picture made between frames ended.
struct PictureJobOutcome
{
    enum class Kind
    {
        Finished,
        Cancelled,
        Failed,
    };
    Kind kind = Kind::Finished;
    std::string failure;  // what went wrong, for Failed
    PictureData picture;  // the picture kept whole, for Finished
};

// Makes one picture at a time between the frames of the main loop: each frame renders and writes for a step's
// budget, so that the window goes on drawing and taking input, and the frame shows the progress. The caller hears
// of the end once, in a later frame or at cancel. Main thread only.
class PictureJobController : public MainLoopEntity
{
public:
    // Well under half a second with the frame that follows, also with a tile on a software renderer.
    static constexpr int64_t DefaultStepBudgetNs = 150'000'000;

    using EndFunction = std::function<void(PictureJobOutcome const&)>;

    static PictureJobController& get();

    void init() override {}
    void process() override;
    void shutdown() override;

    // Refused, with a KivoException, while another picture is being made.
    void start(std::unique_ptr<PictureJob> job, std::string const& description, EndFunction onEnd);
    bool isRunning() const { return _job != nullptr; }
    // Stops the picture being made, if any: the part of the file written is removed, the world runs on as it did.
    void cancel();

    double getProgress() const;
    std::string const& getDescription() const { return _description; }

    // Tests make a picture in more steps.
    void setStepBudgetNs(int64_t value) { _stepBudgetNs = value; }

private:
    PictureJobController() = default;

    void end(PictureJobOutcome const& outcome);

    std::unique_ptr<PictureJob> _job;
    std::string _description;
    EndFunction _onEnd;
    int64_t _stepBudgetNs = DefaultStepBudgetNs;
};
