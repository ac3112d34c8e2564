/*
 * Edits the number and description of one stored file, on top of the base record form. Input for
 * the number is checked twice: key by key in eventFilter, and as a whole in CheckIndex when the
 * user saves. Only a number that passes lets SaveButtonClick go on to the base save.
 */
#include "filesframe2editunit.h"

#include "Format.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFilesFrame2Edit::TFilesFrame2Edit(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // ClientPanel and Table come from the base constructor, so buildUi can fill them; FinishCreate
    // follows once the widgets exist.
    buildUi();
    FinishCreate();
}

TFilesFrame2Edit::~TFilesFrame2Edit() = default;

void TFilesFrame2Edit::buildUi()
{
    setObjectName(QStringLiteral("FilesFrame2Edit"));
    setWindowTitle(QStringLiteral("Описание файла"));
    auto *grid = new QGridLayout(ClientPanel);
    Label1 = new QLabel(QStringLiteral("Индекс"), ClientPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Описание"), ClientPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    eIndex = new QLineEdit(ClientPanel);
    eIndex->setObjectName(QStringLiteral("eIndex"));
    eIndex->installEventFilter(this);
    eDescription = new QLineEdit(ClientPanel);
    eDescription->setObjectName(QStringLiteral("eDescription"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(eIndex, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(eDescription, 1, 1);
    Table->SetTableName(QStringLiteral("files"));
    Table->KeyField = QStringLiteral("fid");
    resize(420, 130);
}

bool TFilesFrame2Edit::eIndexKeyPress(QChar Key) const
{
    if (Key == u'\b')
        return true;
    if (Key < u'0' || Key > u'9')
        return false;
    bool ok = false;
    // Judges the number as it would read with the key added: "214748364" takes a 7 (2147483647,
    // the maximum) but refuses an 8.
    const qint64 value = (eIndex->text() + Key).toLongLong(&ok);
    return ok && value <= MaxIndex;
}

bool TFilesFrame2Edit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == eIndex && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        const QString text = key->text();
        // Keys that type nothing (moves, Delete) are the edit's own.
        if (text.size() == 1 && !eIndexKeyPress(text.front()))
            return true;
    }
    return TxpEditForm::eventFilter(watched, e);
}

// Text that was pasted or set by the opener never passed eIndexKeyPress, so the whole value is
// tested again here.
bool TFilesFrame2Edit::CheckIndex()
{
    const QString text = eIndex->text().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) {
        ShowWarning(QStringLiteral("Номер файла должен быть целым числом."));
        eIndex->setFocus();
        return false;
    }
    if (value < 0 || value > MaxIndex) {
        ShowWarning(xp::format(QStringLiteral("Номер файла вне допустимого диапазона.\r\nДопустимо: от 0 до %d.\r\nВведено: %s"),
                               {MaxIndex, text}));
        eIndex->setFocus();
        return false;
    }
    return true;
}

void TFilesFrame2Edit::SaveButtonClick()
{
    if (!CheckIndex())
        return;
    // The base SaveData returns without writing anything unless Accepted is set.
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}

// OnDoShow calls this after loading; leaving it empty skips the base lookup of rights.
void TFilesFrame2Edit::SetAccess()
{
    // Never read-only by rights.
}
