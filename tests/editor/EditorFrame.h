#pragma once

#include "editor/EditorRecord.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"

#include "support/DbTestSupport.h"
#include "support/RecordingPrompter.h"
#include "support/TempHome.h"

#include <QStringList>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace qel::editor {

// A frame on its own record for one model, with the shipped texts.
class Editor {
public:
    Editor(std::uint8_t model, std::uint8_t firmware, const EditorRecord &start = {})
    {
        record = start;
        reference = start;
        frame.core().model = model;
        frame.core().firmware = firmware;
        frame.core().record = &record;
        frame.core().reference = &reference;
        // An installer: the password pages are built and saved but not
        // shown, so their checks do not hold up a made-up record's save.
        // Tests of those pages set level 1.
        frame.core().operatorLevel = 2;
        frame.setMessageSink([this](const QString &caption, const QString &text) { prompts.show(caption, text); });
        frame.IniciaFrame();
        frame.CarregaPaginas(0);
    }

    template <typename W> W *find(const char *name)
    {
        W *w = frame.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    bool tabShown(const QString &name) const
    {
        for (int i = 0; i < frame.pager()->count(); ++i) {
            if (frame.pageAt(i)->objectName() == name)
                return true;
        }
        return false;
    }

    // The language file is in place before the frame asks for its first text.
    struct Home : test::TempHome {
        Home() { test::installLanguageFile(*this); }
    } home;
    EditorRecord record{};
    EditorRecord reference{};
    test::RecordingPrompter prompts; // the frame's messages
    TFrameProgramacao frame;
};

} // namespace qel::editor
