#pragma once

#include <optional>
#include <vector>

#include "Base/Vector2D.h"
#include "CreatorParameters.h"
#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/OccupancyMap.h"
#include "EditInteractionController.h"
#include "Engine/Interface/WorldTied.h"
#include "Gui/Core/MainLoopEntity.h"

// The eight creation tools: a click places a single object, a rectangle, a hexagon or a disc; the line, Bezier
// curve and polygon tools collect points until they are finished; the freehand pencil stamps dots along the
// dragged path. Every result is added to the world as the new selection, in the editor's current colour.
// A stroke and the collected points belong to the world they were begun in: once it is replaced they are gone, and a
// stroke ends until the button is pressed again. It keeps the creation settings and draws the previews. Facade errors
// reach the caller. Main thread only.
class CreatorController
    : public MainLoopEntity
    , public EditInteractionController
{
public:
    static CreatorController& get();

    void process() override;
    void shutdown() override;
    void init() override;

    CreatorParameters const& getParameters() const { return _parameters; }
    // Validated at once.
    void setParameters(CreatorParameters const& parameters);

    bool canFinishPointTool() const;
    bool hasPoints() const { return !getPoints().empty(); }
    void clearPoints() { _points.reset(); }
    std::vector<RealVector2D> const& getPoints() const;
    // Keeps the points when there are too few.
    void finishPointTool();
    void createObjectsAtPosition(RealVector2D const& worldPos);

    void onLeftMouseButtonPressed(RealVector2D const& viewPos) override;
    void onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onLeftMouseButtonReleased(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onRightMouseButtonPressed(RealVector2D const& viewPos) override;
    void onRightMouseDragging(RealVector2D const&, RealVector2D const&) override {}
    void onRightMouseButtonReleased() override {}
    bool isCrosshairCursorShown() const override;
    void drawCursor(ImDrawList* drawList, RealVector2D const& mousePos) override;

private:
    CreatorController() = default;

    struct PreviewKey
    {
        int tool = 0;
        int material = 0;
        int horizontalObjects = 0;
        int verticalObjects = 0;
        int layers = 0;
        float outerRadius = 0;
        float innerRadius = 0;
        float objectDistance = 0;

        bool operator==(PreviewKey const&) const = default;
    };

    DescCreationService::CreationParameters getCreationParameters() const;
    struct Stroke
    {
        ContentDesc content;
        OccupancyMap index;
        RealVector2D lastPosition;
    };

    ContentDesc createDescriptionAtPosition(RealVector2D const& worldPos) const;
    void drawFreehand(Stroke& stroke, RealVector2D const& worldPos);
    void stampPencilDot(Stroke& stroke, RealVector2D const& worldPos);

    void drawShapePreview();
    void drawPointList(std::vector<RealVector2D> const& polyline, bool closed) const;
    void drawCurveControlPolygon() const;

    CreatorParameters _parameters;
    WorldTied<Stroke> _stroke;
    WorldTied<std::vector<RealVector2D>> _points;
    int _lastTool = 0;
    std::optional<PreviewKey> _previewKey;
    std::vector<RealVector2D> _previewOffsets;
};
