#include "xpCurriculumCourseAttestationEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Utf8.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
const char *const AttestationNoFile = "Не выбран";
} // namespace

TxpCurriculumCourseAttestationFormEdit::TxpCurriculumCourseAttestationFormEdit(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpCurriculumCourseAttestationFormEdit::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumCourseAttestationFormEdit"));
    resize(560, 360);
    auto *root = new QVBoxLayout(ClientArea());
    Memo = new QPlainTextEdit(ClientArea());
    Memo->setObjectName(QStringLiteral("Memo"));
    root->addWidget(Memo, 1);
    auto *files = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Список файлов"), ClientArea());
    cbFiles = new QComboBox(ClientArea());
    cbFiles->setObjectName(QStringLiteral("cbFiles"));
    label->setBuddy(cbFiles);
    files->addWidget(label);
    files->addWidget(cbFiles, 1);
    root->addLayout(files);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    SaveButton->setDefault(true);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TxpCurriculumCourseAttestationFormEdit::FillFileList()
{
    cbFiles->clear();
    cbFiles->addItem(QString::fromUtf8(AttestationNoFile));
    if (FilesFrame)
        for (int i = 0; i < FilesFrame->lbFiles->count(); ++i)
            cbFiles->addItem(FilesFrame->lbFiles->item(i)->text());
}

void TxpCurriculumCourseAttestationFormEdit::FormShow()
{
    TxpForm::FormShow();
    FillFileList();
    Memo->setPlainText(Text);
    const int at = FileName.isEmpty() ? -1 : cbFiles->findText(FileName, Qt::MatchExactly);
    cbFiles->setCurrentIndex(at > 0 ? at : 0);
}

void TxpCurriculumCourseAttestationFormEdit::SaveButtonClick()
{
    if (Memo->toPlainText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Введите текст задания"));
        return;
    }
    if (xp::utf8Length(Memo->toPlainText()) > MaxTextLength) {
        ShowWarning(QStringLiteral("Текст задания превышает допустимую длину"));
        return;
    }
    const bool withFile = cbFiles->currentIndex() > 0;
    // The file name goes on a line of its own below the text.
    if (withFile && !Memo->document()->lastBlock().text().isEmpty())
        Memo->appendPlainText(QString());
    Text = Memo->toPlainText();
    FileName = withFile ? cbFiles->currentText() : QString();
    SetModalResult(mrOk);
}
