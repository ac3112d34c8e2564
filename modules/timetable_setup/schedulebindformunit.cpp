/*
 * Lists lessons that have records bound to them and can delete those records. The caller puts the
 * lesson ids into LessonIds before the form is shown, since FormShow decides by them whether the
 * delete button appears. The button asks for confirmation, has DeleteBindingsSQL build one text
 * for all tables, runs it and refreshes the list.
 */
#include "schedulebindformunit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "xpUtilUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>

TScheduleBindForm::TScheduleBindForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("ScheduleBindForm"));
    DeleteBindButton = AddCommandButton("DeleteBindButton", QStringLiteral("Удалить привязки"), [this] { DeleteBindButtonClick(); },
                                        TCommandPlace::First);
    // Stays hidden until FormShow has seen LessonIds.
    DeleteBindButton->setVisible(false);
    m_dblClickAttached = false;
    FinishLookCreate();
    // Titles, resizable columns, column and row lines, tab navigation and
    // the selection also without focus.
    DataGrid->header()->setVisible(true);
    DataGrid->header()->setSectionResizeMode(QHeaderView::Interactive);
    DataGrid->setGridLines(true, true);
    DataGrid->setTabKeyNavigation(true);
    DataGrid->setAlwaysShowSelection(true);
    setWindowTitle(QStringLiteral("Занятия с привязками"));
    HiddenButtons |= 1 << 3;
}

// The base runs first, so that hiding the four editing buttons has the last word.
void TScheduleBindForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
        b->setVisible(false);
}

void TScheduleBindForm::FormShow()
{
    TxpLookForm::FormShow();
    UpdateButtons();
    DeleteBindButton->setVisible(!LessonIds.trimmed().isEmpty());
}

QString TScheduleBindForm::DeleteBindingsSQL(const QString &LessonIds)
{
    // The ids arrive as text: only the integers in it reach the statement.
    QList<int> ids;
    // "12, x, 7" gives 12 and 7. With no number left the result is empty, and no statement with an
    // empty IN list is built.
    for (const QString &part : LessonIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    if (ids.isEmpty())
        return QString();
    const QString list = IntArrayToCsv(ids);
    static const char *const tables[] = {"qdm_homework",          "qdm_homework_fact",     "qdm_ind_homework",
                                         "qdm_sh_grades_comments", "qdm_sh_grades_student", "qdm_sh_grades",
                                         "qdm_ind_sh_grades",      "qdm_schedule_modules",  "qdm_sh_module_fact"};
    QStringList statements;
    for (const char *t : tables)
        statements << QStringLiteral("DELETE FROM ") + QString::fromLatin1(t) + QStringLiteral(" WHERE sheid IN (") + list
                          + QStringLiteral(");");
    // Each statement already ends in a semicolon; the "--" line between them is an empty SQL
    // comment.
    return statements.join(QStringLiteral("\r\n--\r\n"));
}

// Any answer but yes deletes nothing and only refreshes the list.
void TScheduleBindForm::DeleteBindButtonClick()
{
    const TModalResult answer =
        ConfirmYesNoCancel(QStringLiteral("Будут удалены все связанные записи для удаляемых ячеек. Продолжить?"));
    if (answer != mrYes) {
        Refresh();
        return;
    }
    if (LessonIds.isEmpty())
        return;
    const QString sql = DeleteBindingsSQL(LessonIds);
    // One text in one call: the data service runs it as one transaction.
    if (!sql.isEmpty())
        xpDataModule()->ExecuteSQL(sql, true);
    Refresh();
}
