/*
 * Shows an import log in a read-only, unwrapped text box inside a modal dialog and can write that
 * text to a file the user picks. ShowLog fills the box, places the dialog and blocks until it is
 * closed. Saving reads the text back from the same box, so the file matches what is on screen.
 */
#include "xpImportLogFormUnit.h"

#include "xpFileDialogs.h"
#include "xpMessageUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QVBoxLayout>

TxpImportLogForm::TxpImportLogForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("xpImportLogForm"));
    setWindowTitle(QStringLiteral("Журнал импорта"));
    resize(640, 480);
    auto *root = new QVBoxLayout(this);
    memoLog = new QPlainTextEdit(this);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(memoLog, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Сохранить в файл"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Dialog buttons are auto-default in Qt, so without this Enter could trigger saving when this
    // button has the focus.
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    dlgSave = new QFileDialog(this);
    dlgSave->setObjectName(QStringLiteral("dlgSave"));
    dlgSave->setAcceptMode(QFileDialog::AcceptSave);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

TxpImportLogForm::~TxpImportLogForm() = default;

void TxpImportLogForm::ShowLog(const QString &Text)
{
    memoLog->setPlainText(Text);
    // Centred on the owner.
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    exec();
}

void TxpImportLogForm::btnCloseClick()
{
    close();
}

void TxpImportLogForm::btnSaveClick()
{
    dlgSave->setDefaultSuffix(QStringLiteral("txt"));
    dlgSave->setNameFilters(xp::filterToNameFilters(QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*")));
    dlgSave->selectFile(QStringLiteral("import_log"));
    const QString name = xp::runFileDialog(*dlgSave);
    if (name.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // existing log survives a failed save.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowError(file.errorString());
        return;
    }
    // Each line gets its own line feed, the last one included: "a\nb" is written as "a\nb\n", and
    // an empty log as a single line feed.
    const QStringList lines = memoLog->toPlainText().split(u'\n');
    for (const QString &line : lines)
        file.write((line + u'\n').toUtf8());
    // A failed write() is remembered by QSaveFile and makes commit() return false, so this one
    // check covers the loop too.
    if (!file.commit())
        ShowError(file.errorString());
}
