#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "Base/AvailableMemory.h"
#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/PictureJob.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Windows/SimulationView.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/SimulationRenderer/PictureTiles.h"
#include "Rendering/Impl/VulkanContext.h"

#include "BenchGuiSession.h"
#include "ProcessMemoryStatus.h"

// The memory and time of saving a large picture of a world in one go, against the view alone: the real start-up
// and main loop of kivo, the world loaded as the autosave and running. Then the same picture as "Save picture" makes
// it between frames, with the longest time between two frames. Then, at a size where both fit, a picture in tiles
// against the same picture in one piece. Run it under an X server of
// 1280 x 800 (see scripts/bench-picture.sh). Arguments: world file, picture extent (16384 is the largest that the
// dialog offers), optionally the most memory in MiB that the picture may take, below what the system has free, so
// that a run on a shared machine leaves the others theirs.
namespace
{
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            MainLoopController::get().process();
        }
    }

    struct Deviation
    {
        int largest = 0;
        size_t beyondTwo = 0;
    };

    Deviation compare(PictureData const& expected, PictureData const& actual)
    {
        Deviation result;
        for (size_t i = 0; i < expected.pixels.size(); ++i) {
            auto deviation = std::abs(static_cast<int>(expected.pixels[i]) - static_cast<int>(actual.pixels[i]));
            result.largest = std::max(result.largest, deviation);
            result.beyondTwo += deviation > 2 ? 1 : 0;
        }
        return result;
    }

    // The same picture as "Save picture" makes it: a step per frame of the real main loop, which goes on drawing the
    // view and the progress dialog; the figures are the longest time from one frame to the next and the total.
    void saveBetweenFrames(std::filesystem::path const& path, IntVector2D const& size)
    {
        auto& pictures = PictureJobController::get();
        std::optional<PictureJobOutcome> outcome;
        resetPeakResidentMemory();
        auto viewAlone = readProcessStatusMiB("VmRSS");
        auto start = std::chrono::steady_clock::now();
        try {
            pictures.start(PictureJob::createFile(path, size), "benchmark picture", [&](PictureJobOutcome const& result) { outcome = result; });
        } catch (KivoException const& exception) {
            std::cout << "refused between frames: " << exception.what() << std::endl;
            return;
        }
        auto lastFrame = start;
        double longestGapSeconds = 0;
        int frames = 0;
        while (pictures.isRunning()) {
            MainLoopController::get().process();
            auto now = std::chrono::steady_clock::now();
            longestGapSeconds = std::max(longestGapSeconds, std::chrono::duration<double>(now - lastFrame).count());
            lastFrame = now;
            ++frames;
        }
        auto elapsed = std::chrono::duration<double>(lastFrame - start).count();
        if (!outcome || outcome->kind != PictureJobOutcome::Kind::Finished) {
            std::cout << "saving between frames failed: " << (outcome ? outcome->failure : "no end") << std::endl;
            return;
        }
        auto peak = readProcessStatusMiB("VmHWM");
        std::cout << "saved between frames in " << elapsed << " s over " << frames << " frames, longest time between two frames " << longestGapSeconds << " s, "
                  << std::filesystem::file_size(path) << " bytes, peak memory " << peak - viewAlone << " MiB above the view" << std::endl;
    }

    // Four times the view, the glow given as for every picture larger than the view. The world stands still, so
    // that all show the same moment. The engine's threads hand out the sprites' draw order by atomics, so one piece
    // against one piece again shows how far two pictures of the same moment differ at all.
    void compareTilesWithOnePiece()
    {
        SimulationFacade::get()->pauseSimulation();
        auto viewSize = Viewport::get().getViewSize();
        auto alignment = calcPictureTileAlignment(SimulationView::get().buildPictureView(viewSize));
        IntVector2D size{viewSize.x * 4 / alignment * alignment, viewSize.y * 4 / alignment * alignment};
        auto view = SimulationView::get().buildPictureView(size);
        auto tiling = planPictureTiles(view, viewSize);
        auto& renderer = SimulationRenderer::get();
        auto onePiece = renderer.renderPicture(view, size);
        auto onePieceAgain = renderer.renderPicture(view, size);
        auto tiled = renderer.renderPicture(view, viewSize);
        VulkanContext::get().finishOffscreenFrame();
        auto tiles = compare(onePiece, tiled);
        auto again = compare(onePiece, onePieceAgain);
        std::cout << "tiles joined against one piece at " << size.x << " x " << size.y << " (" << tiling.bands.size() << " bands of "
                  << tiling.bands.front().tiles.size() << " tiles of " << tiling.renderSize.x << " x " << tiling.renderSize.y << "): largest channel deviation "
                  << tiles.largest << ", " << tiles.beyondTwo << " of " << onePiece.pixels.size()
                  << " channel values beyond 2; one piece against one piece again: " << again.largest << ", " << again.beyondTwo << " beyond 2" << std::endl;
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <picture extent> [most MiB]" << std::endl;
        return 1;
    }
    auto extent = std::stoi(argv[2]);
    if (argc == 4) {
        uint64_t const limit = static_cast<uint64_t>(std::stoull(argv[3])) << 20;
        SimulationRenderer::get().setAvailableMemoryReader([limit] { return std::optional<uint64_t>(std::min(readAvailableMemory().value_or(limit), limit)); });
    }
    BenchGuiSession session(argv[1], "kivo-picture-", true);
    runFrames(30);

    IntVector2D size{extent, extent};
    auto view = SimulationView::get().buildPictureView(size);
    auto tiling = planPictureTiles(view, Viewport::get().getViewSize());
    std::cout << "picture of " << extent << " x " << extent << ": " << tiling.bands.size() << " bands of " << tiling.bands.front().tiles.size() << " tiles of "
              << tiling.renderSize.x << " x " << tiling.renderSize.y << " (margin " << calcPictureTileMargin(view, tiling.glowSource.has_value()) << " pixels"
              << (tiling.glowSource ? ", glow from " + std::to_string(tiling.glowSource->viewSize.x) + " x " + std::to_string(tiling.glowSource->viewSize.y)
                                    : "")
              << ")" << std::endl;
    auto viewAlone = readProcessStatusMiB("VmRSS");
    resetPeakResidentMemory();
    auto path = session.getFolder() / "picture.png";
    auto start = std::chrono::steady_clock::now();
    try {
        PictureJob::createFile(path, size)->runToEnd();
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "saved in one go in " << elapsed << " s, " << std::filesystem::file_size(path) << " bytes" << std::endl;
    } catch (KivoException const& exception) {
        std::cout << "refused: " << exception.what() << std::endl;
    }
    auto peak = readProcessStatusMiB("VmHWM");
    std::cout << "resident memory of the view alone " << viewAlone << " MiB, peak while saving " << peak << " MiB: " << peak - viewAlone << " MiB more"
              << std::endl;
    runFrames(5);

    saveBetweenFrames(session.getFolder() / "picture between frames.png", size);
    runFrames(5);
    runFrames(5);

    compareTilesWithOnePiece();
    session.finish();
    return 0;
}
