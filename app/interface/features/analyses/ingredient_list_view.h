#pragma once

class QWidget;
class QListView;

namespace tessaro {

// The list of the ingredient panel: header strips and tiles painted by its own delegate, only the
// visible rows ever painted. Clicks and keys choose (arrows move), nothing is ever selected but by
// assistive technology, which chooses as Enter does; it is never so narrow that a tile's figures
// would cover its dots.
QListView* newIngredientList(QWidget* parent);

} // namespace tessaro
