#pragma once

#include <memory>

#include <imgui.h>

#include "Data/Parameters/LocationType.h"

#include "LocationWidget.h"

// A floating window with the parameters of one location. It remembers the location by its stable id, so it
// keeps showing the same location while locations are inserted, deleted or reordered elsewhere, and closes
// itself when the location is gone or has become one of another kind. Main thread.
class LocationWindow
{
public:
    static LocationWindow create(std::shared_ptr<_LocationWidget> const& widget, ImVec2 const& initialPosition);

    void process();
    bool isOpen() const { return _open; }

private:
    std::shared_ptr<_LocationWidget> _widget;
    int _locationId = 0;
    LocationType _locationType = LocationType::Base;
    int _windowNumber = 0;  // unique in the run, so that two windows of one location stay apart
    ImVec2 _initialPosition;
    bool _open = true;
};
