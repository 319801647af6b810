#pragma once

#include "editor/EditorRecord.h"
#include "editor/FieldDiff.h"

#include <QList>

#include <cstdint>
#include <memory>

namespace qel::editor {

class TFrameProgramacao;

// The fields the shown pages of a loaded frame show (not the comments page),
// in tab order, each page's in the order the operator reads them. They are
// read off the pages' own controls, captions, group boxes and grid headers,
// so every page is covered without a second description of its fields.
QList<FieldValue> fieldsOf(const TFrameProgramacao &frame);

// A hidden frame of its own that loads records to read their fields. No
// database is needed, the records given are never changed, and its messages
// go nowhere. Its pages are rebuilt only when model, firmware or operator
// level change, so reading many records of one client is cheap.
class ConfigurationReader {
public:
    ConfigurationReader();
    ~ConfigurationReader();
    ConfigurationReader(const ConfigurationReader &) = delete;
    ConfigurationReader &operator=(const ConfigurationReader &) = delete;

    QList<FieldValue> fields(std::uint8_t model, std::uint8_t firmware, int operatorLevel, const EditorRecord &record);

    // The field changes from `before` to `after`, and how many record bytes
    // differ while no field shows it: bytes no shown page holds (a page the
    // operator level hides, the ninth telephone number, bytes of no page)
    // and values no control tells apart. A byte is counted when taking it
    // from `after`, together with the other bytes counted, leaves every
    // field of `before` as it was. The bytes are found by saving each
    // record's shown pages over the other (what no page writes back, no page
    // shows), and the guess is then checked by reading, halving the set
    // where a field moved; a byte the checks cannot settle within a few
    // readings is not counted.
    struct Comparison {
        QList<FieldChange> changes;
        int unshownBytes = 0;
    };
    Comparison compare(std::uint8_t model, std::uint8_t firmware, int operatorLevel, const EditorRecord &before,
                       const EditorRecord &after);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qel::editor
