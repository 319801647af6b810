/*
 * Turns a page's table of group places into captioned group boxes on one grid, each given a
 * vertical layout for its fields.
 */
#include "editor/ui/PageLayout.h"

#include "base/Language.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace qel::editor {

QString translated(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

QGridLayout *placeGroups(QWidget *page, std::span<const GroupPlace> places, std::map<int, QGroupBox *> &groups)
{
    auto *layout = new QGridLayout(page);
    for (const GroupPlace &place : places) {
        auto *box = new QGroupBox(place.caption ? translated(place.caption) : QString(), page);
        box->setObjectName(QString::fromLatin1(place.name));
        new QVBoxLayout(box);
        layout->addWidget(box, place.row, place.column);
        // A repeated number overwrites the map entry, though the earlier box stays on the page.
        groups[place.number] = box;
    }
    return layout;
}

} // namespace qel::editor
