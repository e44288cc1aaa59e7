#pragma once

#include <optional>

#include "RenderStep.h"

struct ImFont;

// Writes the name of each cell's type (or the kind of a non-cell object) beside it when zoomed in far enough
// and the view asks for the cell info overlay. The names are rasterised once, at creation, into an atlas of
// the step's own (see CellTypeLabelAtlas); without a font the step never draws.
class _CellTypeOverlayRenderStep : public _RenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description, ImFont* font);
    ~_CellTypeOverlayRenderStep() override;

    void recordDrawing(RenderStepContext context) override;

private:
    _CellTypeOverlayRenderStep(RenderStepDescription const& description, ImFont* font);

    std::optional<VulkanImage> _atlas;
};
