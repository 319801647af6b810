#pragma once

#include <QString>

#include <map>
#include <span>

class QGridLayout;
class QGroupBox;
class QWidget;

namespace qel::editor {

// A text of the pages' own tables (UTF-8 literals) in the operator's
// language.
QString translated(const char *text);

// Where a page puts one of its group boxes: its number in the page's field
// tables, object name, caption (nullptr: none) and grid cell.
struct GroupPlace {
    int number;
    const char *name;
    const char *caption;
    int row;
    int column;
};

// Lays the groups out on `page` in a grid, each with a vertical layout, and
// keeps them by number in `groups`. Returns the page's grid.
QGridLayout *placeGroups(QWidget *page, std::span<const GroupPlace> places, std::map<int, QGroupBox *> &groups);

} // namespace qel::editor
