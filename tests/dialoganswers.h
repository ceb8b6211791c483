#pragma once
// Save dialogs answered by a test instead of a user.

#include "ui/savedialog.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

/// One save dialog as it was asked for.
struct AskedSave {
    QString caption;
    QString fileName;
    QString folder;
};

/// Answers the save dialogs with `answers` in turn (an empty one cancels) while it lives.
class SaveDialogAnswers {
public:
    explicit SaveDialogAnswers(QStringList answers)
        : m_answers(std::move(answers))
        , m_previous(setSaveDialogHook([this](QWidget *, const SaveTarget &target, const QString &folder) {
            asked.push_back({targetText(target.context, target.caption), QString::fromUtf8(target.fileName), folder});
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        }))
    {
    }
    ~SaveDialogAnswers() { setSaveDialogHook(m_previous); }
    SaveDialogAnswers(const SaveDialogAnswers &) = delete;
    SaveDialogAnswers &operator=(const SaveDialogAnswers &) = delete;

    std::vector<AskedSave> asked;

private:
    QStringList m_answers;
    SaveDialogHook m_previous;
};
