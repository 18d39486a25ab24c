#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace uikit {

// Message boxes and standard pickers the forms use. The program shows real dialogs; tests
// put in a scripted prompter so that no modal dialog is left open.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A notice with the information icon and an OK button.
    virtual void inform(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A failure with the warning icon and an OK button.
    virtual void warn(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The platform's colour picker preset to `initial`; nullopt when cancelled.
    virtual std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) = 0;
};

class DialogPrompter : public Prompter
{
public:
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    void inform(QWidget* parent, const QString& caption, const QString& text) override;
    void warn(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) override;
};

// The caption of the program's notices and questions.
inline const QString kAppTitle = QStringLiteral("Lumora");

} // namespace uikit
