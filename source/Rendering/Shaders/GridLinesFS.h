#pragma once

/* Adds two grids, the finer with a tenth of the spacing, and fades between them by view width. At
   width 500 coarse is 10 and share 0.8, so lines every 10 units get weight 0.8 and lines every
   unit 0.2. At a power of ten share drops to 0 and the fine grid carries on the old coarse one.
   The lower limit of 1 for viewWidth keeps the logarithm and the divisions defined. */
inline constexpr char const* GridLinesFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform vec2 worldSize;
uniform vec2 rectUpperLeft;
uniform vec2 rectLowerRight;
uniform bool gridLines;
uniform float renderScale;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;

float floorMod(float x, float m) { return x - m * floor(x / m); }

float lineGrey(float coordinate, float spacing, float pixelSize)
{
    float d = floorMod(coordinate + spacing / 2.0, spacing) - spacing / 2.0;
    return abs(d) <= 8.0 * pixelSize ? max(0.0, 0.1 - abs(d) * zoom / (10.0 * renderScale)) : 0.0;
}

void main()
{
    vec4 color = texture(inputTexture1, texCoord);
    if (gridLines) {
        vec2 worldPos = texCoord * viewportSize / zoom + rectUpperLeft;
        float viewWidth = max(1.0, rectLowerRight.x - rectUpperLeft.x);
        float pixelSize = viewWidth / worldSize.x;
        float coarse = pow(10.0, floor(log(viewWidth) / log(10.0))) / 10.0;
        float share = (viewWidth / 10.0 - coarse) / (viewWidth / 10.0);
        float grey = (lineGrey(worldPos.x, coarse, pixelSize) + lineGrey(worldPos.y, coarse, pixelSize)) * share * 0.7;
        grey += (lineGrey(worldPos.x, coarse / 10.0, pixelSize) + lineGrey(worldPos.y, coarse / 10.0, pixelSize)) * (1.0 - share) * 0.7;
        color.rgb += vec3(grey);
    }
    FragColor = vec4(color.rgb, 1.0);
}
)";
