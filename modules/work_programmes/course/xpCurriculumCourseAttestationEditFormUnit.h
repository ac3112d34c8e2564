#pragma once

// One attestation question or task of a programme: its text and, at will,
// one file of the programme's file folder.

#include "xpFormUnit.h"

#include <QString>

class QComboBox;
class QPlainTextEdit;
class TAdvGlowButton;
class TxpFilesFrame;

class TxpCurriculumCourseAttestationFormEdit : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumCourseAttestationFormEdit(QObject *Owner = nullptr);

    // The longest text accepted, in characters.
    static constexpr int MaxTextLength = 30000;

    QPlainTextEdit *Memo = nullptr;
    QComboBox *cbFiles = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // --- set by the caller before showing, read back after OK
    QString Text;
    QString FileName;
    // Offers the file names it lists; none when not set.
    TxpFilesFrame *FilesFrame = nullptr;

    void FormShow() override;
    void SaveButtonClick();
    void FillFileList();

private:
    void buildUi();
};
