#pragma once

#include "uikit/prompter.h"

#include <QStringList>
#include <deque>
#include <functional>

// Answers the program's questions from a script and records everything it was shown,
// so that no modal box is ever left open in a test.
class ScriptedPrompter : public uikit::Prompter
{
public:
    bool askYesNo(QWidget*, const QString& caption, const QString& text) override
    {
        questions << caption + "|" + text;
        if (onQuestion)
            onQuestion(text); // what the world looks like while the question is on screen
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void inform(QWidget*, const QString& caption, const QString& text) override { notices << caption + "|" + text; }
    void warn(QWidget*, const QString& caption, const QString& text) override { warnings << caption + "|" + text; }
    std::optional<QColor> pickColor(QWidget*, const QColor& initial) override
    {
        pickerInitial << initial;
        return nextColor;
    }

    std::optional<uikit::FileChoice> openFileName(QWidget*, const QString& title, const QString& folder,
                                                  const QStringList& filters, int filterIndex) override
    {
        fileDialogs << "open|" + title + "|" + folder + "|" + QString::number(filters.size()) + "|" +
                           QString::number(filterIndex);
        return takeFile();
    }
    std::optional<uikit::FileChoice> saveFileName(QWidget*, const QString& title, const QString& presetPath,
                                                  const QStringList& filters, int filterIndex,
                                                  const uikit::SaveNameOptions& options = {}) override
    {
        fileDialogs << "save|" + title + "|" + presetPath + "|" + filters.join(";;") + "|" +
                           QString::number(filterIndex) +
                           (options.defaultSuffix.isEmpty() ? QString() : "|" + options.defaultSuffix);
        // The name as the real dialog gives it: with the default suffix.
        auto choice = takeFile();
        if (choice)
            choice->path = uikit::withDefaultSuffix(choice->path, options.defaultSuffix);
        return choice;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& title, const QString& folder) override
    {
        fileDialogs << "folder|" + title + "|" + folder;
        return nextFolder;
    }
    std::optional<QString> nextFolder;

    // File dialogs answer from `fileAnswers` in turn (nullopt: cancelled) while it holds any,
    // then with `nextFile`.
    std::optional<uikit::FileChoice> takeFile()
    {
        if (fileAnswers.empty())
            return nextFile;
        const auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    std::deque<std::optional<uikit::FileChoice>> fileAnswers;

    std::deque<bool> answers;
    std::function<void(const QString&)> onQuestion;
    QStringList fileDialogs;
    std::optional<uikit::FileChoice> nextFile;
    QStringList questions, notices, warnings;
    QList<QColor> pickerInitial;
    std::optional<QColor> nextColor;
};
