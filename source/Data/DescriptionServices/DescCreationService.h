#pragma once

#include <cstdint>
#include <vector>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/ColorVector.h"

// The first three values match the object kinds; 3 stands for energy particles, not for cells.
using CreationMaterial = int32_t;
enum CreationMaterial_ : int32_t
{
    CreationMaterial_Solid,
    CreationMaterial_Fluid,
    CreationMaterial_FreeCell,
    CreationMaterial_EnergyParticle
};

// Builds new content from a few geometric parameters. Shapes of several objects are laid on a regular lattice
// and joined to one soft body; fluids stay unconnected and energy particles form a loose group.
class DescCreationService
{
public:
    struct CreationParameters
    {
        CreationMaterial _material = CreationMaterial_Solid;
        int32_t _color = 0;
        float _energy = 100.0f;
        float _stiffness = 1.0f;
        float _glow = 0;  // fluids only
        bool _isStatic = false;
        bool _sticky = false;
    };

    static DescCreationService& get();

    ContentDesc createObject(CreationParameters const& parameters, RealVector2D const& position) const;
    // Centred shapes.
    ContentDesc createRectangle(CreationParameters const& parameters, RealVector2D const& center, IntVector2D const& numObjects, float distance) const;
    ContentDesc createHexagon(CreationParameters const& parameters, RealVector2D const& center, int32_t numLayers, float distance) const;
    ContentDesc createDisc(CreationParameters const& parameters, RealVector2D const& center, float outerRadius, float innerRadius, float distance) const;
    // Shapes at absolute positions.
    ContentDesc createLine(CreationParameters const& parameters, std::vector<RealVector2D> const& points, float distance) const;
    ContentDesc createCurve(CreationParameters const& parameters, std::vector<RealVector2D> const& controlPoints, float distance) const;
    ContentDesc createPolygon(CreationParameters const& parameters, std::vector<RealVector2D> const& vertices, float distance) const;
    ContentDesc createPencilDot(CreationParameters const& parameters, RealVector2D const& position, float radius) const;
    ContentDesc createFreehand(CreationParameters const& parameters, std::vector<RealVector2D> const& path, float radius, IntVector2D const& worldSize) const;
    // One solid per bright pixel, coloured by the palette entry of nearest hue and saturation; centred.
    ContentDesc createPatternFromImage(PictureData const& picture, RealVector2D const& center, ColorVector<FloatColorRGB> const& palette) const;

    std::vector<RealVector2D> calcBezierCurve(std::vector<RealVector2D> const& controlPoints, float distance) const;

private:
    DescCreationService() = default;

    ContentDesc createFromPositions(CreationParameters const& parameters, std::vector<RealVector2D> const& positions, float maxConnectionDistance) const;
};
