/*
 * Keeps a curriculum block, cycle or group from being archived while records below it are still in
 * force, and limits plain editors to digits. Each query constant lists the rows in force below one
 * key. disciplineArchiveAllowed fills in the key, counts the rows and, if some remain, shows the
 * same list and refuses the save. A query and the KeyField passed with it belong together, since
 * KeyField has to name the query's first column.
 */
#include "DisciplineArchiveCheck.h"

#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace xp {

// A discipline belongs to a group through dis_group_id or through its
// dis_group_ids; a null status counts as in force.
#define DISCIPLINE_IN_GROUP "(g.dis_group_id = c.dis_group_id OR g.dis_group_id = ANY(c.dis_group_ids))"

// The first SELECT names the columns for the whole union, so later branches need no aliases. One
// argument fills each %0:d. The text ends without a semicolon because it is also wrapped in a
// count.
const char *const DisciplineBlockInForceSQL =
    "SELECT c.cid AS id, 'Дисциплина РПД'::varchar(50) AS \"Тип записи\", c.title::varchar(255) AS \"Наименование\" "
    "FROM courses c WHERE coalesce(c.status, 0) <> 2 AND EXISTS (SELECT 1 FROM discipline_groups g "
    "JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id WHERE dc.block = %0:d AND " DISCIPLINE_IN_GROUP ") "
    "UNION ALL "
    "SELECT g.dis_group_id, 'Группа дисциплин'::varchar(50), g.discipline_group::varchar(255) FROM discipline_groups g "
    "JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id WHERE dc.block = %0:d AND coalesce(g.status, 0) <> 2 "
    "UNION ALL "
    "SELECT dc.dis_cycle_id, 'Цикл дисциплин'::varchar(50), dc.dis_cycle::varchar(255) FROM discipline_cycles dc "
    "WHERE dc.block = %0:d AND coalesce(dc.status, 0) <> 2";

const char *const DisciplineCycleInForceSQL =
    "SELECT c.cid AS dis_cycle_id, 'Дисциплина РПД'::varchar(50) AS \"Тип записи\", "
    "c.title::varchar(255) AS \"Наименование\" FROM courses c WHERE coalesce(c.status, 0) <> 2 AND EXISTS "
    "(SELECT 1 FROM discipline_groups g WHERE g.dis_cycle_id = %0:d AND " DISCIPLINE_IN_GROUP ") "
    "UNION ALL "
    "SELECT g.dis_group_id, 'Группа дисциплин'::varchar(50), g.discipline_group::varchar(255) FROM discipline_groups g "
    "WHERE g.dis_cycle_id = %0:d AND coalesce(g.status, 0) <> 2";

const char *const DisciplineGroupInForceSQL =
    "SELECT c.cid AS dis_group_id, 'Дисциплина РПД'::varchar(50) AS \"Тип записи\", "
    "c.title::varchar(255) AS \"Наименование\" FROM courses c WHERE coalesce(c.status, 0) <> 2 AND EXISTS "
    "(SELECT 1 FROM discipline_groups g WHERE g.dis_group_id = %0:d AND " DISCIPLINE_IN_GROUP ")";

#undef DISCIPLINE_IN_GROUP

bool disciplineArchiveAllowed(TxpEditForm *Form, const TcxComboBox *Status, const char *SQL, const QString &KeyField,
                              const QString &Title)
{
    if (statusOf(Status) != 2)
        return true;
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return true;
    const QString rows = xp::format(QString::fromUtf8(SQL), {recordKey(Form)});
    QVariant count;
    // The list becomes a subquery, so the count and the rows shown come from one text and cannot
    // differ in their conditions.
    dm->GetValueFromSQL(count, QStringLiteral("SELECT count(*) FROM (") + rows + QStringLiteral(") AS in_force"));
    if (xp::varToInt64(count) == 0)
        return true;
    // The list only informs: its answer changes nothing.
    QString ignored;
    SelectValues(rows, Form->GetTableName(), KeyField, Form, QVariant(), ignored, QString(), Title, false, false, 0,
                 QString(), QString(), QString(), false, false);
    return false;
}

namespace {

class TDisciplineDigitsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(Event)->text();
            // Keys without text, such as the arrows, skip the digit test and reach the editor as
            // usual.
            if (text.size() == 1) {
                QChar key = text.at(0);
                digitsOnlyKeyPress(Watched, key);
                // A rejected key comes back as null through the reference, and returning true
                // keeps the event from the editor.
                if (key.isNull())
                    return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

void setPlainDigitsOnly(QLineEdit *Edit)
{
    // The editor is the filter's parent, so the filter is destroyed with it.
    Edit->installEventFilter(new TDisciplineDigitsFilter(Edit));
}

} // namespace xp
