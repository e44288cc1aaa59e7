#pragma once

#include "Data/DescriptionServices/Phenotype.h"
#include "Gui/Preview/PreviewDesc.h"

// The drawing model of a grown creature as the preview view draws it. A connection carries an arrowhead at
// each end whose cell takes over the other cell's signals, sized by that cell's connection weight.
PreviewDesc convertToPreviewDesc(Phenotype const& phenotype);
