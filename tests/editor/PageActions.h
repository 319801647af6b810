#pragma once

#include "EditorFrame.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

// What a test does to one page of an editor, as an operator would.
namespace qel::editor {

// A control of one page, by object name.
template <typename W> W *in(Editor &e, PageId page, const char *name)
{
    W *w = e.frame.page(page)->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void click(Editor &e, PageId page, const char *name)
{
    in<QAbstractButton>(e, page, name)->click();
}
// Moves a radio pair off its loaded choice: to `a`, or to `b` when `a` was it.
inline void switchRadio(Editor &e, PageId page, const char *a, const char *b)
{
    click(e, page, in<QAbstractButton>(e, page, a)->isChecked() ? b : a);
}
inline void spinTo(Editor &e, PageId page, const char *name, int value)
{
    QSpinBox *spin = in<QSpinBox>(e, page, name);
    spin->setValue(spin->value() == value ? value - 1 : value);
}
// Types `text` over the edit's text, or `otherwise` when it holds `text`.
inline void typeInto(QLineEdit *edit, const QString &text, const QString &otherwise)
{
    const QString typed = edit->text() == text ? otherwise : text;
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    ASSERT_EQ(edit->text(), typed);
}

// A save after one control changed: `after` differs from `start` somewhere,
// and only at first..last (with `bits` >= 0: exactly those bits of `first`).
inline void expectOnlyChanged(const EditorRecord &start, const EditorRecord &after, int first, int last, int bits)
{
    std::set<int> changed;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (after[i] != start[i])
            changed.insert(i);
    }
    EXPECT_FALSE(changed.empty()) << "nothing changed";
    for (int i : changed)
        EXPECT_TRUE(i >= first && i <= last) << "record " << i << " changed";
    if (bits >= 0) {
        EXPECT_EQ(after[first] ^ start[first], bits);
    }
}

} // namespace qel::editor
