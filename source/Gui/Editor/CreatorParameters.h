#pragma once

// The creation settings of the creator tools; validate() keeps them in their ranges.
struct CreatorParameters
{
    int material = 0;  // 0 solid, 1 fluid, 2 free cells, 3 energy particles
    float energy = 100.0f;
    float stiffness = 1.0f;
    float glow = 0;
    bool isStatic = false;
    bool sticky = false;
    float objectDistance = 1.0f;  // world units between neighbours; not used by freehand drawing
    float pencilRadius = 3.0f;    // in objects; not stored
    int horizontalObjects = 10;
    int verticalObjects = 10;
    int layers = 10;
    float outerRadius = 10.0f;
    float innerRadius = 5.0f;

    // The shapes are built whole within a frame for the preview under the mouse: a stored or typed size of
    // many millions of objects exhausted the memory, and this many already take about a second.
    static constexpr int MaxShapeObjects = 100000;
    // A hexagon of n layers holds 3n(n-1)+1 objects.
    static constexpr int MaxHexagonLayers = 183;
    static constexpr float MinObjectDistance = 0.5f;
    static constexpr float MaxObjectDistance = 10.0f;

    // A float that is not a number becomes the lower bound of its rule.
    void validate();

    // The bounds that the fields show while typed into: a rectangle within the object limit for the other
    // count, a disc within it for the object distance.
    int maxHorizontalObjects() const;
    int maxVerticalObjects() const;
    float maxRadius() const;

    bool operator==(CreatorParameters const&) const = default;
};
