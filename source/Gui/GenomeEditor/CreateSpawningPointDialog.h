#pragma once

#include "Data/Description/GenomeDesc.h"
#include "Gui/Dialogs/KivoDialog.h"

// Puts a spawning point with the genome of a tab at the centre of the simulation view. Mode, timing and
// filters are kept between openings while the program runs.
class CreateSpawningPointDialog : public KivoDialog
{
public:
    static CreateSpawningPointDialog& get();

    void open(GenomeDesc const& genome);

private:
    CreateSpawningPointDialog();

    void processIntern() override;
    void onCreate();

    GenomeDesc _genome;
    int _mode = 0;
    bool _separation = true;
    int _spawnInterval = 2000;
    int _numConcatenations = 1;
    int _buildInterval = 50;
    int _maxNumGenomes = 10;
    int _colorFilter = 1023;
};
