#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/DescriptionServices/EntityDesc.h"
#include "Engine/Interface/SimulationFacade.h"

// Edit tools by number. The numbers are stored in the settings and key the dock's tool table; any other
// value routes the mouse to the selection tool.
enum EditTool_ : int
{
    EditTool_Select = 0,
    EditTool_Scissors = 1,
    EditTool_SingleObject = 2,
    EditTool_Rectangle = 3,
    EditTool_Hexagon = 4,
    EditTool_Disc = 5,
    EditTool_Line = 6,
    EditTool_Curve = 7,
    EditTool_Polygon = 8,
    EditTool_Freehand = 9,
    EditTool_Force = 10,
};

// Where the selection is: its centre with the mean velocity and its bounding box, for the directly selected
// entities or for the selection extended to whole networks.
struct SelectionGeometry
{
    RealVector2D centerPosition;
    RealVector2D centerVelocity;
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
};

// What the edit tools and the inspector share: a cached copy of the engine's selection summary, the current
// tool and object colour, the two editing options with the SHIFT modifier that flips the first one, and the
// descriptions of the inspected entities. It does no work of its own; whoever changes the selection calls
// updateSelection right afterwards. Main thread only.
class EditorState
{
public:
    static EditorState& get();

    void clearSelectionData();
    // Keeps the previous summary when the facade fails.
    void updateSelection();
    SelectionShallowData const& getSelectionShallowData() const { return _selectionShallowData; }
    // The creature count alone does not make a selection.
    bool isSelectionEmpty() const;
    bool isObjectSelectionEmpty() const;
    SelectionGeometry getSelectionGeometry(bool networks) const;

    int getTool() const { return _tool; }
    void setTool(int value) { _tool = value; }
    int getColor() const { return _color; }
    void setColor(int value) { _color = value; }

    // The stored option; callers deciding what an edit concerns ask isApplyToNetworks instead.
    bool getApplyToNetworksOption() const { return _applyToNetworks; }
    void setApplyToNetworksOption(bool value) { _applyToNetworks = value; }
    void setApplyToNetworksModifier(bool value) { _applyToNetworksModifier = value; }
    bool isApplyToNetworks() const { return _applyToNetworks != _applyToNetworksModifier; }
    bool isGlueOnContact() const { return _glueOnContact; }
    void setGlueOnContact(bool value) { _glueOnContact = value; }

    bool isEntityInspected(uint64_t id) const { return _inspectedEntities.contains(id); }
    bool hasInspectedEntities() const { return !_inspectedEntities.empty(); }
    // Throws std::out_of_range for an id that is not inspected.
    EntityDesc getInspectedEntity(uint64_t id) const { return _inspectedEntities.at(id); }
    // Replaces a stored description of the same id.
    void addInspectedEntity(EntityDesc const& entity);
    // Of several entities with the same id the first one stays.
    void setInspectedEntities(std::vector<EntityDesc> const& entities);

private:
    EditorState() = default;

    SelectionShallowData _selectionShallowData = {};
    std::unordered_map<uint64_t, EntityDesc> _inspectedEntities;
    int _color = 0;
    int _tool = EditTool_Select;
    bool _applyToNetworks = true;
    bool _applyToNetworksModifier = false;
    bool _glueOnContact = false;
};
