#pragma once

// A window's boxes in tests: every message and question is recorded instead
// of shown, and each question is answered without a click.

#include "widgets/Prompter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

namespace qel::test {

// One box as the operator would have read it.
struct Prompt {
    QString caption;
    QString text;

    // "Caption: text", the way a failure message lists boxes.
    QString line() const { return caption + QStringLiteral(": ") + text; }
    bool operator==(const Prompt &) const = default;
};

inline void PrintTo(const Prompt &prompt, std::ostream *os)
{
    *os << '"' << prompt.line().toStdString() << '"';
}

// Records what a window shows and asks. prompter() gives the window the
// functions that record here, so this must outlive the window's use of
// them. Questions are answered Yes unless `answer` says otherwise; the save
// dialog is cancelled unless `saveFile` chooses a path.
class RecordingPrompter {
public:
    explicit RecordingPrompter(bool yes = true) { answerAll(yes); }
    RecordingPrompter(const RecordingPrompter &) = delete;
    RecordingPrompter &operator=(const RecordingPrompter &) = delete;

    Prompter prompter()
    {
        Prompter p;
        p.show = [this](QWidget *, const QString &caption, const QString &text) { show(caption, text); };
        p.ask = [this](QWidget *, const QString &caption, const QString &text) { return ask(caption, text); };
        p.saveFile = [this](QWidget *, const QString &suggested, const QString &, const QString &) {
            suggestedPaths << suggested;
            return saveFile ? saveFile(suggested) : QString();
        };
        return p;
    }

    // The same boxes for callers that take the functions one by one.
    void show(const QString &caption, const QString &text) { shown.push_back({caption, text}); }
    bool ask(const QString &caption, const QString &text)
    {
        const Prompt question{caption, text};
        asked.push_back(question);
        return answer(question);
    }

    void answerAll(bool yes)
    {
        answer = [yes](const Prompt &) { return yes; };
    }

    // The text of the last message, empty when none was shown.
    QString lastShown() const { return shown.empty() ? QString() : shown.back().text; }
    QStringList shownTexts() const { return textsOf(shown); }
    QStringList shownLines() const { return linesOf(shown); }
    QStringList askedTexts() const { return textsOf(asked); }

    std::vector<Prompt> shown;
    std::vector<Prompt> asked;
    QStringList suggestedPaths; // of each save dialog
    std::function<bool(const Prompt &question)> answer;
    std::function<QString(const QString &suggestedPath)> saveFile;

private:
    static QStringList textsOf(const std::vector<Prompt> &prompts)
    {
        QStringList texts;
        for (const Prompt &p : prompts)
            texts << p.text;
        return texts;
    }
    static QStringList linesOf(const std::vector<Prompt> &prompts)
    {
        QStringList lines;
        for (const Prompt &p : prompts)
            lines << p.line();
        return lines;
    }
};

} // namespace qel::test
