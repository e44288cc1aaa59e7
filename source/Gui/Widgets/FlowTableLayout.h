#pragma once

// Lays items out in as many table columns of a given width as fit the available width.
class FlowTableLayout
{
public:
    // A maximum of 0 or less means no maximum.
    FlowTableLayout(float columnWidth, int maxColumns);

    // True when the table is visible; end only then.
    bool begin();
    void end();
    void next();
    int getColumnIndex() const;

private:
    int _numColumns = 1;
    int _index = 0;
};
