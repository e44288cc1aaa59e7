#pragma once

#include "Gui/Areas/EditorArea.h"

// The editor area as the interaction controller and the editor state provide it.
class EditorAreaImpl : public _EditorArea
{
public:
    static EditorAreaImpl& get();

    void setEditMode(bool on) override;
    void refreshSelection() override;
    int getNumSelectedCreatures() const override;
    int getColor() const override;
    bool isPositionPickMode() const override;
    void setPositionPickMode(bool on) override;
    std::optional<RealVector2D> getWorldPositionUnderMouse() const override;

private:
    EditorAreaImpl() = default;
};
