#pragma once

// What the tests of QEL Nortak's pages share: records to load, the bytes
// two records differ in, a page's controls and colours (kIgual, kDiferente)
// and its size.

#include "editor/NortakRecord.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/NortakPage.h"

#include <QPalette>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace qel::editor {

// How a page is made: one of the newNortak...Page functions.
using NortakPageFactory = NortakPage *(*)(QWidget *);

// A record with every byte set to `value`.
inline NortakRecord filledNortak(std::uint8_t value)
{
    NortakRecord r;
    r.fill(value);
    return r;
}

// Overwrites every byte of `r` with the next numbers of `random`.
inline void fillRandom(NortakRecord &r, std::mt19937 &random)
{
    for (auto &b : r)
        b = static_cast<std::uint8_t>(random());
}

// A record of random bytes: the same seed gives the same record.
inline NortakRecord randomNortak(unsigned seed)
{
    std::mt19937 random(seed);
    NortakRecord r;
    fillRandom(r, random);
    return r;
}

// The offsets where `a` and `b` differ, in order.
inline std::vector<int> differingOffsets(const NortakRecord &a, const NortakRecord &b)
{
    std::vector<int> out;
    for (int i = 0; i < kNortakRecordSize; ++i) {
        if (a[std::size_t(i)] != b[std::size_t(i)])
            out.push_back(i);
    }
    return out;
}

// Offset -> the byte of `after`, for every byte where the records differ.
inline std::map<int, int> differingBytes(const NortakRecord &before, const NortakRecord &after)
{
    std::map<int, int> out;
    for (int i : differingOffsets(before, after))
        out[i] = after[std::size_t(i)];
    return out;
}

// A page made by `factory` without a parent; no page fails the test.
inline std::unique_ptr<NortakPage> makeNortakPage(NortakPageFactory factory)
{
    std::unique_ptr<NortakPage> page(factory(nullptr));
    EXPECT_NE(page, nullptr);
    return page;
}

// The control `name` of `page`; a missing one fails the test.
template <typename W> W *childNamed(const QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The text colour of the control `name` of `page`.
inline QColor textColourOf(const QWidget &page, const char *name)
{
    return childNamed<QWidget>(page, name)->palette().color(QPalette::Text);
}

// Loads `record` into `page` and gives what the page saves over a copy of it.
inline NortakRecord loadThenSave(NortakPage &page, const NortakRecord &record)
{
    page.load(record);
    NortakRecord out = record;
    page.save(out);
    return out;
}

// Expects each page's `hint` (sizeHint or minimumSizeHint) to be at most
// `width` x `height`, leaving the frame room in a 1280x720 window.
inline void expectPagesFit(std::initializer_list<NortakPageFactory> factories, QSize (QWidget::*hint)() const,
                           int width, int height)
{
    for (NortakPageFactory factory : factories) {
        auto page = makeNortakPage(factory);
        const QSize size = ((*page).*hint)();
        EXPECT_LE(size.width(), width) << page->caption();
        EXPECT_LE(size.height(), height) << page->caption();
    }
}

} // namespace qel::editor
