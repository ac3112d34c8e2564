/*
 * Asks for the file name of a spreadsheet export and hands it back in DefaultFileName with mrOk;
 * the export itself is left to the caller. The name starts as a drive root or a preset, is
 * replaced by the one stored in the registry once the caller gives its key through SetRegistryKey,
 * and can then be typed or picked. SaveButtonClick checks it, stores it under the same registry
 * path and closes the form. The edit holds the working text, and DefaultFileName changes on saving
 * only after the checks pass.
 */
#include "xpSaveXLSDialogForm.h"

#include "AdvGlowButton.h"
#include "Registry.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TSaveToXLSDialogForm::TSaveToXLSDialogForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets must exist before FinishCreate, because FormCreate writes into FieldNameEdit.
    buildUi();
    FinishCreate();
}

void TSaveToXLSDialogForm::buildUi()
{
    // The object name is part of RegistryPath, so changing it would lose the file names users have
    // stored so far.
    setObjectName(QStringLiteral("SaveToXLSDialogForm"));
    setWindowTitle(QStringLiteral("Экспорт в эл. таблицу"));
    auto *layout = new QVBoxLayout(ClientArea());
    auto *fileRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Файл"), ClientArea());
    FieldNameEdit = new QLineEdit(ClientArea());
    FieldNameEdit->setObjectName(QStringLiteral("FieldNameEdit"));
    FieldNameEditButton = new QToolButton(ClientArea());
    FieldNameEditButton->setObjectName(QStringLiteral("FieldNameEditButton"));
    FieldNameEditButton->setText(QStringLiteral("..."));
    fileRow->addWidget(Label1);
    fileRow->addWidget(FieldNameEdit, 1);
    fileRow->addWidget(FieldNameEditButton);
    layout->addLayout(fileRow);
    ShowExcelCheckBox = new QCheckBox(QStringLiteral("Открыть после экспорта"), ClientArea());
    ShowExcelCheckBox->setObjectName(QStringLiteral("ShowExcelCheckBox"));
    ShowExcelCheckBox->setChecked(true);
    HeaderExportCheckBox = new QCheckBox(QStringLiteral("Экспортировать заголовки"), ClientArea());
    HeaderExportCheckBox->setObjectName(QStringLiteral("HeaderExportCheckBox"));
    // The box exists but is hidden, so the user cannot tick it and it stays unchecked unless code
    // sets it.
    HeaderExportCheckBox->hide();
    layout->addWidget(ShowExcelCheckBox);
    layout->addWidget(HeaderExportCheckBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Экспорт"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added by the file dialog to a picked name that has none. A name typed straight
    // into the edit does not pass through the dialog and is taken as it stands.
    SaveDialog->setDefaultSuffix(QStringLiteral("xls"));
    SaveDialog->setNameFilters(xp::filterToNameFilters(
        QStringLiteral("Файл MS Excel (*.xlsx)|*.xlsx|Файл MS Excel (97-2003) (*.xlsx)|*.xls|csv|*.csv")));
    // The overwrite question is asked by the export button itself, so the
    // file dialog asks none (else a file picked here is asked about twice).
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    connect(FieldNameEditButton, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("FieldNameEditButtonClick"), [this] { FieldNameEditButtonClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

// A DefaultFileName that is empty or only blanks gives way to the drive root in the edit, while
// the field itself stays as it was.
void TSaveToXLSDialogForm::FormCreate()
{
    TxpForm::FormCreate();
    FieldNameEdit->setText(DefaultFileName.trimmed().isEmpty() ? QStringLiteral("C:\\") : DefaultFileName);
}

QString TSaveToXLSDialogForm::RegistryPath() const
{
    return QStringLiteral("%1\\%2\\%3").arg(QStringLiteral("\\Software\\xpLumera\\"), objectName(), RegistryKey);
}

// Call it after construction: a stored name then overrides both the field and the text put there
// by FormCreate. When the key cannot be opened, or the stored value is blank, both keep what they
// had. The key is remembered in either case, since SaveButtonClick writes under the same path.
void TSaveToXLSDialogForm::SetRegistryKey(const QString &Key)
{
    RegistryKey = Key;
    TRegistry reg;
    if (reg.OpenKeyReadOnly(RegistryPath())) {
        const QString stored = reg.ReadString(QStringLiteral("DefaultFileName"));
        if (!stored.trimmed().isEmpty()) {
            DefaultFileName = stored;
            FieldNameEdit->setText(stored);
        }
    }
}

// The dialog opens where the edit points: for "D:\out\marks.xls" it starts in D:\out with
// marks.xls selected. With an empty edit it keeps its own last directory. An empty result leaves
// the edit untouched, and nothing is stored until the export button is pressed.
void TSaveToXLSDialogForm::FieldNameEditButtonClick()
{
    const QString name = FieldNameEdit->text().trimmed();
    if (!name.isEmpty()) {
        const QFileInfo info(name);
        SaveDialog->setDirectory(info.absolutePath());
        SaveDialog->selectFile(info.fileName());
    }
    const QString chosen = xp::runFileDialog(*SaveDialog);
    if (!chosen.isEmpty())
        FieldNameEdit->setText(chosen);
}

// The checks run from cheap to interactive: a name is present, its folder can be had, and an
// existing file may be replaced. Each failed check returns without a modal result, so the dialog
// stays open for a correction.
void TSaveToXLSDialogForm::SaveButtonClick()
{
    const QString name = FieldNameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowInformation(QStringLiteral("Необходимо ввести имя файла!"));
        return;
    }
    const QFileInfo info(name);
    // mkpath creates missing parent folders and also succeeds when they already exist, so the
    // warning appears only if the folder cannot be made. A name without a path resolves against
    // the current directory.
    if (!QDir().mkpath(info.absolutePath())) {
        FieldNameEdit->setFocus();
        ShowWarning(QStringLiteral("Указанный путь не существует"));
        return;
    }
    // Both "no" and "cancel" keep the dialog open; only mrYes goes on.
    if (info.exists()
        && ConfirmYesNoCancel(QStringLiteral("Файл уже существует.\n\rПерезаписать существующий файл?")) != mrYes)
        return;
    DefaultFileName = name;
    TRegistry reg;
    // If the registry key cannot be opened the name is just not remembered; the export still goes
    // ahead, because the caller reads DefaultFileName.
    if (reg.OpenKey(RegistryPath(), true)) {
        reg.WriteString(QStringLiteral("DefaultFileName"), name);
        reg.CloseKey();
    }
    SetModalResult(mrOk);
}

void TSaveToXLSDialogForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}
