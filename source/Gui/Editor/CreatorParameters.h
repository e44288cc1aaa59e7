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

    // A float that is not a number becomes the lower bound of its rule.
    void validate();

    bool operator==(CreatorParameters const&) const = default;
};
