#pragma once

#include "xpFormUnit.h"

#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TxpTransaction;

// Sets the has-files flag of working-programme term rows from their folders
// in the file store, as one transaction sent in chunks, which Cancel rolls
// back.
class TCheckCurriculumCourseFilesForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TCheckCurriculumCourseFilesForm(QObject *Owner = nullptr);
    ~TCheckCurriculumCourseFilesForm() override;

    QPushButton *bResolve = nullptr;
    QPushButton *CancelButton = nullptr;
    QLabel *lProgress = nullptr;
    QLabel *lCurriculum = nullptr;
    QLabel *lCurriculumCourse = nullptr;
    QProgressBar *pbCheck = nullptr;

    void bResolveClick();
    void CancelButtonClick();

    // Lines per call of the execution.
    static constexpr int ChunkLines = 25;
    // The chunks a script of that many lines is sent in (first index, count).
    static QList<QPair<int, int>> Chunks(int LineCount);
    // Called after each row and chunk, once messages are processed; tests
    // press Cancel from here.
    std::function<void()> OnStep;

private:
    void buildUi();
    void processMessages();

    // The run's transaction while its chunks are sent; Cancel ends it.
    std::unique_ptr<TxpTransaction> m_transaction;
    bool m_abort = false;
};
