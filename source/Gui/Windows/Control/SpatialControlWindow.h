#pragma once

#include "Gui/Windows/KivoWindow.h"

// Where the user looks in the world: world size, zoom factor and view centre, a toolbar that zooms and
// re-centres, the autotracking of the selection and the sensitivity of wheel zooming.
class SpatialControlWindow : public KivoWindow
{
public:
    static SpatialControlWindow& get();

    SpatialControlWindow();

private:
    std::optional<WindowPlacement> getFirstStartPlacement(RealVector2D const& viewSize) const override;
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;
    void processBackground() override;

    void processToolbar();
    // Keeps the view centred on the selection while the simulation runs.
    void followSelection();

    bool _autotracking = false;
};
